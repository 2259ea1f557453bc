#pragma once

// The grid of the trade lists: which lists there are, their display styles, the column titles of
// each list and the widths of the columns, which the header and the rows share so that their
// columns line up. The first column (the contract name) stays at the left edge; the others
// scroll sideways together.

#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Window;
}

namespace fc {

// The four lists of the trade tab, in the order of its tabs; the title is the tab's.
enum class TradeListType { position, pending, entrust, deal };
inline constexpr TradeListType kTradeListTypes[] = {TradeListType::position, TradeListType::pending,
                                                    TradeListType::entrust, TradeListType::deal};
// "持仓", "挂单", "委托", "成交".
std::string_view tradeListTitle(TradeListType type);

// How positions and deals are listed: one summary row per contract and side, or one row per
// record. The pending and order lists look the same in both.
enum class RecordShowStyle { merge, detail };

// The column titles of a list, left to right. Only the deals list depends on the style.
std::vector<std::string> tradeListTitles(RecordShowStyle style, TradeListType type);

// The width of a column separator: one device pixel.
double columnLineWidth();
// The width of `text` (UTF-8) in the system font of 15 pt, rounded up to a whole point.
double textWidth15(std::string_view text);

// The widths of the columns of `titles` on a screen `screenWidth` points wide: a title of at
// most two characters gets the width of "合约名称", a longer one its own width plus that of
// "多空"; when the columns and their separators leave room on the screen, every column widens
// by the same share of it, so the grid spans the screen exactly.
std::vector<double> tradeColumnWidths(const std::vector<std::string>& titles, double screenWidth);

// The width of the app's screen (the window's, or the phone's before there is one).
double tradeScreenWidth(const ui::Window* window);

}  // namespace fc
