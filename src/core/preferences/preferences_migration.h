/// Brings stored values into the forms that the current entries read, one version at a time.
#pragma once

#include "core/logger/logger.h"
#include "core/preferences/preferences_store.h"

namespace zz {

/// Converts the store from one version to the next. Running it again must do no harm.
class PreferencesMigrationStep : public Guarded {
public:
    explicit PreferencesMigrationStep(std::shared_ptr<PreferencesStore> preferences)
        : preferences_(std::move(preferences)) {}
    virtual ~PreferencesMigrationStep() = default;

    virtual Task<> migrate() = 0;

protected:
    std::shared_ptr<PreferencesStore> preferences_;
};

/// Rewrites the former texts of some routing options, renames three keys and drops four.
class PreferencesVersion1Migration final : public PreferencesMigrationStep, InfraLogger {
public:
    using PreferencesMigrationStep::PreferencesMigrationStep;

    Task<> migrate() override;

private:
    Task<> rewrite(QString key, QString (*mapper)(const QString&));
    Task<> moveDomainStrategy(QString oldKey, QString newKey);
    Task<> move(QString oldKey, QString newKey, PreferenceValue value);
};

class PreferencesMigration : InfraLogger {
public:
    explicit PreferencesMigration(std::shared_ptr<PreferencesStore> preferences)
        : preferences_(std::move(preferences)) {}

    /// Runs the pending steps. A mistyped value or a change that was not written fails the task, and the version stays
    /// before the failed step. This object need not outlive the task.
    Task<> migrate() const;

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

} // namespace zz
