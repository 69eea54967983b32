#pragma once
// The two boxes through which the window's commands speak to the user, behind
// one small interface so tests can record what would be shown; and the rules
// that turn an error into the error box's text.

#include <QString>
#include <exception>

class QFontMetrics;
class QWidget;

namespace Quorvane {

class IUserDialogs {
 public:
  virtual ~IUserDialogs() = default;
  // The information box: modal, `message`, no icon, one OK button, captioned
  // with the application title, centred on the screen. Returns when closed.
  virtual void ShowInformation(const QString& message) = 0;
  // The error box: the same, with a stop icon. `message` is shown as given
  // (see ErrorBoxText for the text of an error).
  virtual void ShowError(const QString& message) = 0;
};

// The real boxes (QMessageBox), owned by the active window when there is one.
// Their caption is the application name, which start-up sets to "Quorvane".
class TMessageBoxDialogs final : public IUserDialogs {
 public:
  void ShowInformation(const QString& message) override;
  void ShowError(const QString& message) override;
};

// The least width in pixels of a box captioned `caption` (in a font of
// `metrics`): room for the caption and the title bar's icon and buttons.
int MinimumWidthFor(const QString& caption, const QFontMetrics& metrics);

// The message of `error`: when it wraps inner errors (std::nested_exception),
// the innermost non-empty message of the chain; the parser's errors give their
// UTF-16 message, other std::exceptions their what() read as UTF-8, anything
// else "未知错误". Never throws.
QString ErrorMessageOf(std::exception_ptr error) noexcept;

// The error box's text for `message`: "." appended unless the message is empty
// or its last character has a code of 46 or less (a blank, ")", "." ...).
QString ErrorBoxText(const QString& message);

}  // namespace Quorvane
