#pragma once
/// The four looks that the user can choose from.

#include <QString>
#include <array>

namespace zz {

class Translations;

enum class AppThemeMode { system, light, dark, black };

inline constexpr std::array appThemeModes{AppThemeMode::system, AppThemeMode::light, AppThemeMode::dark,
                                          AppThemeMode::black};

/// The mode's label in the settings.
QString present(AppThemeMode mode, const Translations& t);

} // namespace zz
