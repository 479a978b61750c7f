/// Reading the kit's widgets, for the driver and the audit.
#pragma once

#include <QStringList>
#include <QWidget>

namespace zz::test {

/// `root` and its visible descendants, in reading order.
QList<QWidget*> visibleTree(QWidget& root);

/// A label's text, or else the accessible name.
QString nameOf(const QWidget& widget);

/// Whether it draws text or takes input, and has nothing inside it that does.
bool isLeaf(const QWidget& widget);

/// The part of `widget` that its ancestors up to `root` leave shown, in the coordinates of `root`.
QRect shownPart(const QWidget& widget, const QWidget& root);

/// What is wrong with the layout or the names below `root`.
QStringList auditTree(QWidget& root);

} // namespace zz::test
