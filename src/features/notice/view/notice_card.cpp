#include "features/notice/view/notice_card.h"

#include "core/settings/settings.h"
#include "core/utils/date_time_formatter.h"
#include "core/utils/uri_utils.h"
#include "core/widget/kit.h"

namespace zz {

using namespace ui;

namespace {

constexpr int collapsedLines = 8;
constexpr qsizetype longBodyLength = 600;

Icon titleIcon(const Notice& notice) {
    if (!notice.icon)
        return notice.level == NoticeLevel::important ? Icon::warning : Icon::none;
    switch (*notice.icon) {
    case NoticeIcon::download:
        return Icon::fileDownload;
    case NoticeIcon::update:
        return Icon::update;
    case NoticeIcon::gift:
        return Icon::cardGiftcard;
    case NoticeIcon::warning:
        return Icon::warning;
    case NoticeIcon::works:
        return Icon::build;
    case NoticeIcon::info:
        return Icon::infoOutline;
    case NoticeIcon::star:
        return Icon::star;
    case NoticeIcon::site:
        return Icon::language;
    }
    return Icon::none;
}

Icon linkIcon(const QString& host, const BuildSettings::Notices& hosts) {
    if (host.endsWith(hosts.playStoreHost))
        return Icon::shop;
    if (host.endsWith(hosts.githubHost))
        return Icon::code;
    if (host.endsWith(hosts.microsoftDomain))
        return Icon::window;
    return host.endsWith(hosts.appleDomain) ? Icon::apple : Icon::link;
}

} // namespace

void NoticeCard::setProps(Notice notice, bool isNew) {
    notice_ = std::move(notice);
    isNew_ = isNew;
}

Node NoticeCard::build() {
    const bool important = notice_.level == NoticeLevel::important;
    return card(
        {titleRow(),
         when(important || notice_.date,
              wrap({when(important, tag(texts().notices.important(), Tone::error)),
                    when(bool(notice_.date), [this] { return caption(DateTimeFormatter::format(*notice_.date)); })})
                  .items(Align::center)),
         when(!notice_.body.isEmpty(), body()),
         when(!notice_.links.isEmpty(),
              wrap({each(notice_.links, [this](const NoticeLink& link) { return linkButton(link); })}).gap(0))});
}

Node NoticeCard::titleRow() const {
    const Tone accent = notice_.level == NoticeLevel::important ? Tone::error : Tone::primary;
    const Icon icon = titleIcon(notice_);
    return row({when(isNew_, dot(accent).key("new")), when(icon != Icon::none, glyph(icon, accent)),
                subheading(notice_.title).expanded()});
}

Node NoticeCard::body() {
    const Translations& t = texts();
    const bool isLong = notice_.body.count(u'\n') >= collapsedLines || notice_.body.size() > longBodyLength;
    return column({label(notice_.body).maxLines(isLong && !expanded_ ? collapsedLines : 0),
                   when(isLong, textButton(expanded_ ? t.notices.collapse() : t.notices.expand(),
                                           [this] { expanded_ = !expanded_; })
                                    .align(Align::start))})
        .gap(0);
}

/// The host is shown in its ASCII form, in which a look-alike cannot pass for a known site.
Node NoticeCard::linkButton(const NoticeLink& link) const {
    const QString host = link.uri.host(QUrl::FullyEncoded);
    return textButton(link.label ? *link.label + " · " + host : link.uri.toString(QUrl::FullyEncoded),
                      [this, uri = link.uri] { return read(uriUtilsProvider).tryLaunch(uri); })
        .icon(linkIcon(host, read(settingsProvider).notices))
        .maxLines(1);
}

} // namespace zz
