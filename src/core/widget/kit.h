#pragma once
/// Everything that a page or a dialog is made of. docs/ui-kit.md shows how.

#include "core/notification/in_app_notification_controller.h"
#include "core/router/router.h"
#include "core/widget/button.h"
#include "core/widget/dialog.h"
#include "core/widget/label.h"
#include "core/widget/layout.h"
#include "core/widget/list.h"
#include "core/widget/page.h"
#include "core/widget/slider.h"
#include "core/widget/text_field.h"
#include "core/widget/tile.h"
#include "core/widget/view.h"
