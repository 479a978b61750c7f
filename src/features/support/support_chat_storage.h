/// The folder of the chat's boxes, and the boxes that earlier versions left in the user's documents.
#pragma once

#include "async/task.h"

namespace zz {

class SupportChatStorage {
public:
    /// At start, before the store is first opened: prepares the folder and moves the old boxes into it. Never fails.
    static Task<> install();

    /// The chat folder, which may not exist yet.
    static QString directory();
    /// Where the store opens: the chat folder once `install` has succeeded, and otherwise the user's documents, or the
    /// chat folder again when the documents cannot be found. Never fails.
    static QString location();

    /// Gives the number of files moved. A box that is in both folders is dropped from the first. It blocks.
    static int migrateBoxes(const QString& from, const QString& to);

    /// Never fails.
    static Task<> deleteLegacyBoxes();

    /// Whether the store writes a file of this name into its folder: a box, its lock, or the temporary file of a box's
    /// write.
    static bool isStoreFile(const QString& name);
};

} // namespace zz
