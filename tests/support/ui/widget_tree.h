/// Reading the kit's widgets, for the driver and the audit.
#pragma once

#include <QStringList>
#include <QWidget>

namespace zz::test {

/// `root` and its visible descendants, in reading order.
QList<QWidget*> visibleTree(QWidget& root);

/// A label's text, or else the accessible name.
QString nameOf(const QWidget& widget);

/// What is wrong with the layout or the names below `root`.
QStringList auditTree(QWidget& root);

} // namespace zz::test
