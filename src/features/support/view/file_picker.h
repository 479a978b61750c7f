/// The system's dialog for opening one file.
#pragma once

#include "core/state/provider.h"

class QWidget;

namespace zz {

/// Gives the path, or none when the user cancels.
using FilePicker = std::function<Task<std::optional<QString>>(QWidget& parent)>;

/// Tests override this provider.
extern const Provider<FilePicker> filePickerProvider;

} // namespace zz
