#include "features/auth/notifier/auth_notice.h"

namespace zz {

const NotifierProvider<AuthNotice> authNoticeProvider("authNotice");

} // namespace zz
