#pragma once
/// The widgets behind labels, tags and progress. They paint themselves; their Qt base classes are there for what
/// they tell screen readers.

#include "core/theme/motion.h"
#include "core/theme/painting.h"

#include <QLabel>
#include <QProgressBar>

namespace zz::ui {

class LabelWidget : public QLabel {
public:
    explicit LabelWidget(QWidget* parent);

    void setContent(const QString& text, const TextFormat& format, Tone tone);
    bool splitsWord() const { return textSplitsWord(text(), format_, width()); }

    QSize sizeHint() const override { return {textWidth(text(), format_), 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return textSize(text(), format_, width).height(); }

protected:
    void paintEvent(QPaintEvent*) override;

    TextFormat format_;
    Tone tone_ = Tone::normal;
};

class ProgressWidget : public QProgressBar {
public:
    explicit ProgressWidget(QWidget* parent) : QProgressBar(parent) {}

    /// A ring when `ringSize` is positive, otherwise a bar.
    void setContent(int ringSize, std::optional<double> fraction, Tone tone);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int ringSize_ = 0;
    std::optional<double> fraction_;
    Tone tone_ = Tone::primary;
    Transition fill_{normalMotion};
};

} // namespace zz::ui
