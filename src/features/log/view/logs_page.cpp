#include "features/log/view/logs_page.h"

#include "core/model/error_presenter.h"
#include "core/utils/uri_utils.h"
#include "core/widget/kit.h"
#include "features/log/data/sanitized_log_file.h"
#include "features/log/notifier/logs_overview_notifier.h"

#include <QFileInfo>
#include <QPainter>

namespace zz {

using namespace ui;

namespace {

constexpr int sidePadding = 16;
constexpr int topPadding = 4;
constexpr int separatorHeight = 4;
constexpr TextFormat levelFormat{.style = TextStyle::small, .bold = true, .maxLines = 1, .leftToRight = true};
constexpr TextFormat timeFormat{.style = TextStyle::small, .maxLines = 1, .align = Align::end, .leftToRight = true};
constexpr TextFormat messageFormat{.style = TextStyle::small, .leftToRight = true};

Tone toneOf(LogLevel level) {
    switch (level) {
    case LogLevel::trace:
        return Tone::primary;
    case LogLevel::debug:
        return Tone::muted;
    case LogLevel::info:
        return Tone::success;
    case LogLevel::warn:
        return Tone::warning;
    default:
        return Tone::error;
    }
}

QString levelText(const LogEntity& entry) {
    return entry.level ? logLevelName(*entry.level).toUpper() : QString();
}

QString timeText(const LogEntity& entry) {
    return entry.time ? entry.time->toString("yyyy-MM-dd HH:mm:ss.zzz") : QString();
}

/// Log lines read left to right in every locale, so the rows are never mirrored. The newest is the last row.
RowDelegate entryRows(LogEntries newestFirst) {
    const auto at = [newestFirst](int row) -> const LogEntity& { return newestFirst.at(newestFirst.size() - 1 - row); };
    const auto headerHeight = [](const LogEntity& entry) { return entry.level ? lineHeight(TextStyle::small) : 0; };
    const auto messageHeight = [](const LogEntity& entry, int width) {
        return textSize(entry.message, messageFormat, width - 2 * sidePadding).height();
    };
    const int newest = int(newestFirst.size()) - 1;
    return {
        .text =
            [at](int row) {
                const LogEntity& entry = at(row);
                QStringList parts{levelText(entry), timeText(entry), entry.message};
                parts.removeAll(QString());
                return parts.join('\n');
            },
        .height =
            [=](int row, int width) {
                const LogEntity& entry = at(row);
                return 2 * topPadding + headerHeight(entry) + messageHeight(entry, width) +
                       (row < newest ? separatorHeight : 0);
            },
        .paint =
            [=](QPainter& painter, const QRect& area, int row, Qt::LayoutDirection) {
                const LogEntity& entry = at(row);
                const QRect inner = area.adjusted(sidePadding, topPadding, -sidePadding, -topPadding);
                const int header = headerHeight(entry);
                if (entry.level) {
                    const QRect line(inner.left(), inner.top(), inner.width(), header);
                    paintText(painter, line, levelText(entry), levelFormat, color(toneOf(*entry.level)),
                              Qt::LeftToRight);
                    paintText(painter, line, timeText(entry), timeFormat, color(Tone::muted), Qt::LeftToRight);
                }
                const QRect message(inner.left(), inner.top() + header, inner.width(),
                                    messageHeight(entry, area.width()));
                paintText(painter, message, entry.message, messageFormat, color(Tone::normal), Qt::LeftToRight);
                if (row < newest) {
                    const int y = area.bottom() - separatorHeight / 2;
                    painter.setPen(color(Role::outline));
                    painter.drawLine(area.left() + sidePadding, y, area.right() - sidePadding, y);
                }
            },
    };
}

} // namespace

void LogsOverviewPage::init() {
    filter_.setText(read(logsOverviewNotifierProvider).filter);
}

Node LogsOverviewPage::build() {
    const Translations& t = texts();
    const LogsOverviewState state = watch(logsOverviewNotifierProvider);
    const auto paths = read(logPathResolverProvider);

    const Node pauseButton = state.paused ? iconButton(Icon::playArrow, t.logs.resumeTooltip(),
                                                       [this] { notifier(logsOverviewNotifierProvider).resume(); })
                                          : iconButton(Icon::pause, t.logs.pauseTooltip(),
                                                       [this] { notifier(logsOverviewNotifierProvider).pause(); });
    const Node actions =
        group({pauseButton,
               iconButton(Icon::deleteSweep, t.logs.clearTooltip(),
                          [this] { return notifier(logsOverviewNotifierProvider).clear(); }),
               menuButton({{t.logs.shareCoreLogs(), [this, paths] { return share(paths.coreFile()); }, Icon::share},
                           {t.logs.shareAppLogs(), [this, paths] { return share(paths.appFile()); }, Icon::share}})});

    Node body;
    if (state.logs.hasError())
        body = SliverErrorBodyPlaceholder(ErrorPresenter::presentShortError(t, state.logs.error()));
    else if (!state.logs.isData())
        body = SliverLoadingBodyPlaceholder();
    else
        body =
            paintedList(t.logs.pageTitle(), int(state.logs.value().size()), entryRows(state.logs.value())).fromBottom();
    return page(NestedAppBar(t.logs.pageTitle(), {actions}), {Node(body).expanded()}).header(filters());
}

Node LogsOverviewPage::filters() {
    const Translations& t = texts();
    const LogsOverviewState state = watch(logsOverviewNotifierProvider);
    QStringList levels{t.logs.allLevelsFilter()};
    for (const LogLevel level : logLevelChoices)
        levels.append(logLevelName(level));
    const auto selected = std::ranges::find(logLevelChoices, state.levelFilter) - logLevelChoices.begin();
    const int chosen = state.levelFilter ? int(selected) + 1 : 0;
    return row({CustomTextFormField(filter_, t.logs.filterHint())
                    .onChanged(
                        [this](const QString& text) { notifier(logsOverviewNotifierProvider).filterMessage(text); })
                    .expanded(),
                dropDown(t.config.logLevel(), levels, chosen,
                         [this](int index) {
                             notifier(logsOverviewNotifierProvider)
                                 .filterLevel(index == 0 ? std::nullopt : std::optional(logLevelChoices.at(index - 1)));
                         })})
        .gap(gap::m)
        .padding(gap::m, 0);
}

Task<> LogsOverviewPage::share(QString file) {
    const QString shared = co_await SanitizedLogFile::prepare(file);
    // The desktop has no share sheet: the folder opens, and the user takes the file from there.
    co_await read(uriUtilsProvider).tryShareOrLaunchFile(QUrl::fromLocalFile(QFileInfo(shared).absolutePath()));
}

} // namespace zz
