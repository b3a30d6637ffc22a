#pragma once

class QWidget;

// Takes `widget` off the screen at once and deletes it once the event loop runs again, since a
// click in one of its buttons may still be on its way out. Nothing for null.
void discardWidget(QWidget *widget);
