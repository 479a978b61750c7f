#include "features/intro/intro_notifier.h"

#include "core/preferences/general_preferences.h"

namespace zz {

const NotifierProvider<IntroNotifier> introNotifierProvider("intro");

bool IntroNotifier::build(Ref ref) {
    return ref.watch(Preferences::introCompleted) || completedInThisRun_;
}

Task<> IntroNotifier::complete() {
    co_await ref().notifier(Preferences::introCompleted).update(true);
    completedInThisRun_ = true;
    setState(true);
}

} // namespace zz
