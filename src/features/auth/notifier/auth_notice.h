/// Tells the navigation that a session has ended, until the user has seen to it.
#pragma once

#include "core/state/notifier.h"

namespace zz {

enum class AuthNoticeType { none, sessionExpired };

class AuthNotice : public Notifier<AuthNoticeType> {
public:
    AuthNoticeType build(Ref) override { return AuthNoticeType::none; }

    void clear() { setState(AuthNoticeType::none); }
    void markSessionExpired() { setState(AuthNoticeType::sessionExpired); }
};

extern const NotifierProvider<AuthNotice> authNoticeProvider;

} // namespace zz
