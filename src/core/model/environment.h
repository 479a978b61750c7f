/// Which kind of build this is, and through which channel it was released.
#pragma once

#include <QString>

namespace zz {

enum class Environment { prod, dev };
enum class Release { general, googlePlay };

QString environmentName(Environment environment);
QString releaseName(Release release);

/// The channel whose key is `setting` ("general" or "google-play"), and `general` for any other text.
Release readRelease(const QString& setting);

} // namespace zz
