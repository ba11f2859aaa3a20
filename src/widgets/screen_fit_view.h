// Windows that fit their screen: on a small screen, or at a large scale
// factor, no window is larger at its least than the screen leaves room for
// beside a title bar and a panel; what then does not fit scrolls.
#pragma once

#include <QSize>

class QBoxLayout;
class QLayout;
class QScrollArea;
class QWidget;

namespace kora {

// The most a window may take on the screen of `near` (the primary screen when
// it has none yet): nine tenths of the screen's available area.
QSize ScreenRoom(const QWidget* near);

// Puts the contents into a scroll area that takes their place in the window:
// the layout into a scroll area in its place in `outer`, or the form in its
// place as the central widget of `window`.
QScrollArea* ScrollLayout(QBoxLayout& outer, QLayout& inner);
QScrollArea* ScrollForm(QWidget& form);

// The area shows all of its contents unless the window would then not fit the
// room at its least; it gives up only what the window lacks.
void FitLeastSize(QWidget& window, QScrollArea& area);

// The window opens at no more than the room, however large it was made.
void FitOpeningSize(QWidget& window);

}  // namespace kora
