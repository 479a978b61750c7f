#include "features/support/view/file_picker.h"

#include <QFileDialog>

namespace zz {
namespace {

Task<std::optional<QString>> pickFile(QWidget& parent) {
    const Completer<std::optional<QString>> picked;
    auto* dialog = new QFileDialog(parent.window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(dialog, &QDialog::finished, dialog, [picked, dialog](int result) {
        const QString path = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        picked.complete(path.isEmpty() ? std::nullopt : std::optional(path));
    });
    dialog->open();
    return picked.task();
}

} // namespace

const Provider<FilePicker> filePickerProvider("filePicker", [](Ref) { return FilePicker(pickFile); });

} // namespace zz
