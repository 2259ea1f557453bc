#pragma once

class QAbstractScrollArea;
class QStyle;

namespace ui {

// The app's widget style: Qt's Fusion, with a phone's scroll indicators. A scroll bar is a thin
// bar without arrow buttons that lies over the content instead of taking room beside it, and
// shows while the content moves.
QStyle* makePhoneStyle();

// Keeps the scroll bars of `area` drawn all the time, beside the content, so that it shows at a
// glance that there is more to scroll to.
void keepScrollBarsShown(QAbstractScrollArea* area);

}  // namespace ui
