#pragma once

#include "core/preferences/preferences_store.h"
#include "support/core/fake_system.h"
#include "support/core/store_container.h"
#include "support/printers.h"
#include "support/ui/test_window.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {

/// A settings page in a window, on the real stores of the test's home.
struct SettingsWindow {
    explicit SettingsWindow(const Variant& variant = {}) : window(app, variant) {}

    /// What the next start would read under `key`.
    static std::optional<PreferenceValue> stored(const QString& key) { return preferencesOnDisk()->get(key); }

    StoreContainer app;
    FakeSystem system{app};
    TestWindow window;
};

} // namespace zz::test
