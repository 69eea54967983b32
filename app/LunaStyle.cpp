#include "LunaStyle.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>

#include "UserDialogs.h"

// The style sheets live in a static library, whose resource table the linker
// keeps only when something names it.
static void InitStyleResources() { Q_INIT_RESOURCE(Luna); }

namespace Quorvane {

// 1. Find the style's sheet among the resources; missing: the error box names
//    the style, and the look stays as it is.
// 2. Switch to the Fusion style and its light palette (the system may prefer
//    a dark one), then lay the sheet over it.
bool ApplyStyle(QApplication& app, const QString& name, IUserDialogs& dialogs) {
  InitStyleResources();
  QFile sheetFile(QStringLiteral(":/styles/") + name + QStringLiteral(".qss"));
  if (name.isEmpty() || !sheetFile.open(QIODevice::ReadOnly)) {
    dialogs.ShowError(ErrorBoxText(QStringLiteral("找不到样式 ") + name));
    return false;
  }
  const QString sheet = QString::fromUtf8(sheetFile.readAll());
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    app.setStyle(fusion);  // the application takes ownership
    app.setPalette(fusion->standardPalette());
  }
  app.setStyleSheet(sheet);
  return true;
}

}  // namespace Quorvane
