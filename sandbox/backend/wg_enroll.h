/// The stand-in for the backend's function that enrols a device at a WireGuard node.
#pragma once

#include "sandbox/backend/backend.h"

namespace zz::sandbox {

/// Every node exists. A key gets the node's next free address, and the same one when it asks again.
Function wgEnrollFunction();

} // namespace zz::sandbox
