/// What the checks of an open file ask the system, so that a test can take the roads of file systems that it does not
/// have: one without the attribute class, a junction, a file that a filter serves. The product always asks the system.
#pragma once

#include <QtGlobal>

#include <windows.h>

#include <functional>

namespace zz::platform {

/// As `GetFileInformationByHandleEx` with `FileAttributeTagInfo`: false, with the error set, where it cannot tell.
using AttributeTagQuery = std::function<bool(HANDLE file, FILE_ATTRIBUTE_TAG_INFO& information)>;

/// What the system answers.
bool systemAttributeTag(HANDLE file, FILE_ATTRIBUTE_TAG_INFO& information);

/// While it lives, the checks made on this thread ask `query` in place of the system.
class ScopedAttributeTagQuery {
public:
    explicit ScopedAttributeTagQuery(AttributeTagQuery query);
    ~ScopedAttributeTagQuery();
    Q_DISABLE_COPY_MOVE(ScopedAttributeTagQuery)

private:
    AttributeTagQuery query_;
    const AttributeTagQuery* previous_;
};

} // namespace zz::platform
