#pragma once
// The visual styles the program carries among its resources.

#include <QString>

class QApplication;

namespace Quorvane {

class IUserDialogs;

// Applies the visual style `name`: the Fusion style with its light palette and
// the style sheet ":/styles/<name>.qss" from the program's resources (the
// program carries "Luna", a light theme). When no style of that name is
// carried, shows the error box naming it and leaves the look unchanged.
// Answers whether the style was applied.
bool ApplyStyle(QApplication& app, const QString& name, IUserDialogs& dialogs);

}  // namespace Quorvane
