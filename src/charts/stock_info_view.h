#pragma once

#include <QtWidgets/qwidget.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/signal.h"
#include "model/kline_quote_content_type.h"
#include "model/quote.h"
#include "store/pref.h"

namespace fc {

class LiveFigure;

class ChartLabel;

// One row of figures in the quote header: a title, a main figure and a second one.
class StockItemView : public QWidget {
public:
    explicit StockItemView(QWidget* parent = nullptr);

    // The title, the main figure in a named colour and the second figure (empty: nothing), both
    // in the look `look` gives their live colour.
    using Look = std::function<std::string_view(std::string_view liveColor)>;
    void update(const std::string& title, std::string_view color, const std::string& price,
                const std::string& number, const Look& look);
    // The title with "--" as both figures in the flat colour.
    void reset(const std::string& title);

    ChartLabel& typeLabel() { return *typeLabel_; }
    ChartLabel& priceLabel() { return *priceLabel_; }
    ChartLabel& numLabel() { return *numLabel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutLabels();

    ChartLabel* typeLabel_;
    ChartLabel* priceLabel_;
    ChartLabel* numLabel_;
};

// The quote header over the charts: the latest price in large type with the change and change
// rate under it on the right half, and on the left three rows of figures chosen by the user's
// quote content setting in `prefs`, which is read again at every update.
class StockInfoView : public QWidget {
public:
    explicit StockInfoView(Preferences prefs, std::optional<RspQuote> quote = std::nullopt,
                           QWidget* parent = nullptr);

    // Shows a quote: the latest price ("--" before the first trade), "change/rate%" and the rows;
    // prices at the quote's decimals, coloured against the previous settlement price, or every
    // figure in the outage colour while the quote is not live (the market connection was lost
    // since).
    void updateQuote(const RspQuote& quote);
    // Every figure back to "--" in the flat colour, with the titles of the present setting.
    void reloadItems();

    const std::optional<RspQuote>& quote() const { return quote_; }
    KlineQuoteContentType klineQuoteContentType = KlineQuoteContentType::askBidPosiiton;
    // The figures of the quote shown, declared by the page (none: live); it outlives the view.
    const LiveFigure* figure = nullptr;

    ChartLabel& latestPriceLabel() { return *latestPriceLabel_; }
    ChartLabel& chgLabel() { return *chgLabel_; }
    StockItemView& row(int i) { return i == 0 ? *leftView1_ : i == 1 ? *leftView2_ : *leftView3_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildLayout();

    Preferences prefs_;
    ChartLabel* latestPriceLabel_;
    ChartLabel* chgLabel_;
    StockItemView* leftView1_;
    StockItemView* leftView2_;
    StockItemView* leftView3_;
    std::optional<RspQuote> quote_;
    Connection marketState_;
};

}  // namespace fc
