/*
 * Builds one tappable row per choice and paints the chosen one. Row i stands for entry i of
 * KlineQuoteContentModel::all(), which gives both the titles and the index passed to choose(). A
 * tap that changes the choice stores it in the model and then runs render(), which sets the
 * background of every row, so the former choice loses its highlight as well.
 */
#include "chartsettings/kline_quote_content_setting_vc.h"

#include <QtWidgets/qlabel.h>

#include <vector>

#include "chartsettings/setting_views.h"
#include "shell/app_context.h"
#include "ui/dynamic_color.h"
#include "ui/hairline.h"
#include "ui/layout_builder.h"

namespace fc::chartsettings {
namespace {

constexpr int kTextInset = 15;

// One choice: its title; the chosen one on the light cell colour.
class ContentRow : public TapCell {
public:
    explicit ContentRow(const QString& title) {
        setObjectName(QStringLiteral("content:") + title);
        auto* label = makeLabel(title, 17, "c.main", Qt::AlignLeft | Qt::AlignVCenter);
        ui::Row(this, {.margins = {kTextInset, 0, kTextInset, 0}}).add(label, {.stretch = 1});
        line = new ui::Hairline(this);
        line->setColor(ui::DynamicColor::named("c.separator"));
    }
    void setChosen(bool chosen) {
        ui::setBackground(this, chosen ? std::optional(ui::DynamicColor::named("c.cell.light"))
                                       : std::optional(ui::DynamicColor(QColor(Qt::transparent))));
    }
    ui::Hairline* line = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        TapCell::resizeEvent(event);
        // The hairline is not in the row layout, so it must be placed again whenever the row's
        // size changes.
        line->setGeometry(0, height() - 1, width(), 1);
    }
};

}  // namespace

struct KlineQuoteContentSettingVC::Views {
    std::vector<ContentRow*> rows;
};

KlineQuoteContentSettingVC::KlineQuoteContentSettingVC(AppContext& context)
    : model_(context.prefs()), views_(std::make_unique<Views>()) {}

KlineQuoteContentSettingVC::~KlineQuoteContentSettingVC() = default;

void KlineQuoteContentSettingVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setupNavView("图表页面报价内容");
    auto column = ui::Column(contentView());
    const auto all = KlineQuoteContentModel::all();
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto* row = new ContentRow(qtext(std::string(KlineQuoteContentModel::title(all[i]))));
        column.add(row, {.height = kRowHeight});
        QObject::connect(row, &QPushButton::clicked, [this, i] {
            if (model_.choose(i)) render();
        });
        views_->rows.push_back(row);
    }
    // Takes the height left over, so the rows keep their fixed height at the top.
    column.addStretch();
    // No tap has happened yet, so the stored choice has to be highlighted here.
    render();
}

void KlineQuoteContentSettingVC::render() {
    const auto all = KlineQuoteContentModel::all();
    for (std::size_t i = 0; i < all.size() && i < views_->rows.size(); ++i) {
        views_->rows[i]->setChosen(all[i] == model_.selected());
    }
}

}  // namespace fc::chartsettings
