// Windows as wide as their titles: a window manager that draws the title bar
// cuts a title that is wider than the window ("Res…AK" for "Response NAK").
#pragma once

#include <QString>

class QWidget;

namespace kora {

// The width a window needs for its whole title beside the title bar's icon and
// buttons, in the title bar's font (bold, as many window managers draw it).
int TitleFitWidth(const QString& title);
// Keeps the window at least that wide for its current title.
void FitWidthToTitle(QWidget& window);

}  // namespace kora
