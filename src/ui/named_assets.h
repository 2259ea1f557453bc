/*
 * Gives each colour and image asset a compile-time constant that holds its full lookup key, so a
 * misspelt name fails to compile instead of failing at run time. The constants are views of string
 * literals: they own nothing and stay valid for the whole run. Both groups stand in byte order of
 * the asset strings, and the two arrays at the end repeat them in that same order. The arrays are
 * written by hand, so adding, renaming or removing an asset means changing its constant and its
 * array entry together.
 */
#pragma once

// The names of the app's colours and images, one constant per asset, named after it ("c.bg.left"
// is cBgLeft, "i.nav.back" is imageNavBack, "analysis_1" is imageAnalysis1). Resolve them with
// ui::namedQColor / ui::DynamicColor::named (ui/dynamic_color.h) and ui::namedImage
// (ui/named_image.h).

#include <array>
#include <string_view>

namespace ui::assets {

// Colours: each has a light and a dark value.
inline constexpr std::string_view cBar = "c.bar";
// The constant's name drops the dots and capitalises the letter after each: "c.bd.editing" gives
// c, Bd, Editing. The string is what the lookup uses, so its dots and lower case must match the
// asset exactly.
inline constexpr std::string_view cBdEditing = "c.bd.editing";
inline constexpr std::string_view cBdNormal = "c.bd.normal";
// An asset in its own right, not just the prefix of the names that follow. Each of those is a
// complete key too; nothing here falls back from "c.bg.buy" to "c.bg".
inline constexpr std::string_view cBg = "c.bg";
inline constexpr std::string_view cBgBuy = "c.bg.buy";
inline constexpr std::string_view cBgClose = "c.bg.close";
inline constexpr std::string_view cBgGroup = "c.bg.group";
inline constexpr std::string_view cBgHeader = "c.bg.header";
// Not to be confused with cLeftHeader, whose asset is "c.left.header": the order of the parts
// counts.
inline constexpr std::string_view cBgLeft = "c.bg.left";
inline constexpr std::string_view cBgMain = "c.bg.main";
inline constexpr std::string_view cBgMenu = "c.bg.menu";
inline constexpr std::string_view cBgRight = "c.bg.right";
inline constexpr std::string_view cBgSection = "c.bg.section";
inline constexpr std::string_view cBgSell = "c.bg.sell";
inline constexpr std::string_view cBgStoploss = "c.bg.stoploss";
// The digit belongs to the last part, with no dot before it. The constant's name does not show
// this, since "c.bg.switch.0" would give cBgSwitch0 as well, so take the key from the string and
// not from the name.
inline constexpr std::string_view cBgSwitch0 = "c.bg.switch0";
inline constexpr std::string_view cBgSwitch1 = "c.bg.switch1";
inline constexpr std::string_view cBgTable = "c.bg.table";
// From here the prefix is "c.bill"; cBgMain and its neighbours have "bg" as their second part,
// here it is the last one.
inline constexpr std::string_view cBillBg = "c.bill.bg";
inline constexpr std::string_view cBillTf = "c.bill.tf";
inline constexpr std::string_view cBillTop = "c.bill.top";
inline constexpr std::string_view cBtnBlue = "c.btn.blue";
inline constexpr std::string_view cBtnFold = "c.btn.fold";
inline constexpr std::string_view cBtnGray = "c.btn.gray";
// The 0 and 1 of such a pair are two separate assets. Code that picks one by a flag has to choose
// between the constants, as nothing here derives one from the other.
inline constexpr std::string_view cCellCheck0 = "c.cell.check0";
inline constexpr std::string_view cCellCheck1 = "c.cell.check1";
inline constexpr std::string_view cCellHeader = "c.cell.header";
// The plain name comes first and the numbered one second; there is no "c.cell.header1". The same
// goes for cSeparator and cSeparator2.
inline constexpr std::string_view cCellHeader2 = "c.cell.header2";
// "Light" is part of the asset's name here and in cKbLight, cLight and cSectionLight. It does not
// mean the value for the light appearance: these colours have a light and a dark value like the
// others.
inline constexpr std::string_view cCellLight = "c.cell.light";
inline constexpr std::string_view cCellMenu = "c.cell.menu";
// One level deeper than cCellMenu, which is a colour itself.
inline constexpr std::string_view cCellMenuBtn = "c.cell.menu.btn";
inline constexpr std::string_view cCellMenuTitle = "c.cell.menu.title";
inline constexpr std::string_view cCellOrder = "c.cell.order";
// Spelled "select" in full, as in cTabSelect; some image names further down end in "sel" instead.
inline constexpr std::string_view cCellSelect = "c.cell.select";
inline constexpr std::string_view cCellValue = "c.cell.value";
inline constexpr std::string_view cContractBorder = "c.contract.border";
inline constexpr std::string_view cContractName = "c.contract.name";
inline constexpr std::string_view cDialogHeader = "c.dialog.header";
// Both this name and the longer "c.ex.top.title" exist, so cutting the last part off a key can
// yield another valid colour rather than an error.
inline constexpr std::string_view cExTop = "c.ex.top";
inline constexpr std::string_view cExTopTitle = "c.ex.top.title";
// One of three names ending in "fall": "c.fall", "c.line.fall" and "c.line.candle.fall" are
// separate assets, and changing one leaves the others as they are.
inline constexpr std::string_view cFall = "c.fall";
inline constexpr std::string_view cFlat = "c.flat";
inline constexpr std::string_view cHandicapLine = "c.handicap.line";
inline constexpr std::string_view cHeaderTitle = "c.header.title";
inline constexpr std::string_view cHint = "c.hint";
inline constexpr std::string_view cIconTint = "c.icon.tint";
inline constexpr std::string_view cIndicator = "c.indicator";
inline constexpr std::string_view cKbBg = "c.kb.bg";
// A colour, while imageKbClose is the image "i.kb.close". The keys differ only in their first
// letter and both constants have the same type, so the compiler does not notice when one is passed
// in place of the other.
inline constexpr std::string_view cKbClose = "c.kb.close";
inline constexpr std::string_view cKbFunc = "c.kb.func";
inline constexpr std::string_view cKbLight = "c.kb.light";
inline constexpr std::string_view cKbNum = "c.kb.num";
inline constexpr std::string_view cKbTop = "c.kb.top";
inline constexpr std::string_view cKbTopPrompt = "c.kb.top.prompt";
inline constexpr std::string_view cLeftHeader = "c.left.header";
inline constexpr std::string_view cLight = "c.light";
inline constexpr std::string_view cLineAvg = "c.line.avg";
// The candle group has fall, flat and rise, as the plain cFall, cFlat and cRise do. Directly under
// "c.line" there is only cLineFall, with no matching flat or rise.
inline constexpr std::string_view cLineCandleFall = "c.line.candle.fall";
inline constexpr std::string_view cLineCandleFlat = "c.line.candle.flat";
inline constexpr std::string_view cLineCandleRise = "c.line.candle.rise";
// This series counts from 1 to 9 and has a dot before the digit, unlike "c.cell.check0". Code with
// a zero-based index has to add one: index 0 belongs to "c.line.common.1" and index 8 to
// "c.line.common.9". In byte order a "c.line.common.10" would stand between 1 and 2, not after 9.
inline constexpr std::string_view cLineCommon1 = "c.line.common.1";
inline constexpr std::string_view cLineCommon2 = "c.line.common.2";
inline constexpr std::string_view cLineCommon3 = "c.line.common.3";
inline constexpr std::string_view cLineCommon4 = "c.line.common.4";
inline constexpr std::string_view cLineCommon5 = "c.line.common.5";
inline constexpr std::string_view cLineCommon6 = "c.line.common.6";
inline constexpr std::string_view cLineCommon7 = "c.line.common.7";
inline constexpr std::string_view cLineCommon8 = "c.line.common.8";
inline constexpr std::string_view cLineCommon9 = "c.line.common.9";
inline constexpr std::string_view cLineDash = "c.line.dash";
// Under "c.line" and not under "c.line.candle"; see cFall for the names that resemble it.
inline constexpr std::string_view cLineFall = "c.line.fall";
inline constexpr std::string_view cLineMain = "c.line.main";
inline constexpr std::string_view cLineReticle = "c.line.reticle";
inline constexpr std::string_view cMain = "c.main";
// The reverse pairing of parts would be a different key: cMainSection is "c.main.section", and
// cSection with its own group starts from "c.section".
inline constexpr std::string_view cMainSection = "c.main.section";
inline constexpr std::string_view cMarkMain = "c.mark.main";
inline constexpr std::string_view cMenu = "c.menu";
inline constexpr std::string_view cNav = "c.nav";
inline constexpr std::string_view cNavLine = "c.nav.line";
inline constexpr std::string_view cNavLine2 = "c.nav.line2";
// Stands after cNavLine2 because the order is that of the strings: a dot sorts before a digit, so
// "c.nav.line2" precedes "c.nav2". Sorting by the constants' names would put it before cNavLine.
inline constexpr std::string_view cNav2 = "c.nav2";
inline constexpr std::string_view cRise = "c.rise";
inline constexpr std::string_view cSecondary = "c.secondary";
// A colour of its own as well as the prefix of the names that follow. The numbered titles count
// from 0, with the digit joined to the word.
inline constexpr std::string_view cSection = "c.section";
inline constexpr std::string_view cSectionBorder = "c.section.border";
inline constexpr std::string_view cSectionLight = "c.section.light";
inline constexpr std::string_view cSectionTitle0 = "c.section.title0";
inline constexpr std::string_view cSectionTitle1 = "c.section.title1";
inline constexpr std::string_view cSeparator = "c.separator";
// Second to the unnumbered cSeparator; a "c.separator1" is not in the set.
inline constexpr std::string_view cSeparator2 = "c.separator2";
inline constexpr std::string_view cStale = "c.stale";
inline constexpr std::string_view cStatistic = "c.statistic";
inline constexpr std::string_view cStoplossBottom = "c.stoploss.bottom";
// Numbered from 0 like cSectionTitle0, but kept under its own prefix, so the two families can
// change independently.
inline constexpr std::string_view cStoplossSection0 = "c.stoploss.section0";
inline constexpr std::string_view cStoplossSection1 = "c.stoploss.section1";
// The switch colours are spread over two prefixes: the border and titles are here, while
// cBgSwitch0 and cBgSwitch1 stand with the "c.bg" names. A change to the whole family has to cover
// both places.
inline constexpr std::string_view cSwitchBorder = "c.switch.border";
inline constexpr std::string_view cSwitchTitle0 = "c.switch.title0";
inline constexpr std::string_view cSwitchTitle1 = "c.switch.title1";
inline constexpr std::string_view cTabBg = "c.tab.bg";
inline constexpr std::string_view cTabNormal = "c.tab.normal";
inline constexpr std::string_view cTabSelect = "c.tab.select";
inline constexpr std::string_view cTextInverted = "c.text.inverted";
inline constexpr std::string_view cTextYellow = "c.text.yellow";
inline constexpr std::string_view cTfBorder = "c.tf.border";
// The borders run plain, 2, 3. A loop that builds the names from a number would have to treat the
// first one separately, as it carries no digit.
inline constexpr std::string_view cTfBorder2 = "c.tf.border2";
inline constexpr std::string_view cTfBorder3 = "c.tf.border3";
// The last colour in byte order, and so the last entry of allColors.
inline constexpr std::string_view cTradeTop = "c.trade.top";

// Images.
inline constexpr std::string_view imageAnalysis1 = "analysis_1";
// These six names have an underscore and no "i." prefix, unlike the rest of the images. The
// constant still begins with "image", so its name alone does not reveal the different form of the
// key. They come first because "a" sorts before "i".
inline constexpr std::string_view imageAnalysis2 = "analysis_2";
inline constexpr std::string_view imageAnalysis3 = "analysis_3";
inline constexpr std::string_view imageAnalysis4 = "analysis_4";
inline constexpr std::string_view imageAnalysis5 = "analysis_5";
inline constexpr std::string_view imageAnalysis6 = "analysis_6";
// For the other images the leading "i" becomes the word image, and the remaining parts are joined
// as for colours: "i.arrow.down" gives image, Arrow, Down.
inline constexpr std::string_view imageArrowDown = "i.arrow.down";
// The last part is the single letter the asset uses, here and in imageArrowR, while the down and
// up names have a whole word. The key must keep that uneven form to match.
inline constexpr std::string_view imageArrowL = "i.arrow.l";
inline constexpr std::string_view imageArrowR = "i.arrow.r";
inline constexpr std::string_view imageArrowUp = "i.arrow.up";
// No dot before the digit here, whereas imageCheck0 is "i.check.0" and imageCycleCheck0 is
// "i.cycle.check.0". The three pairs look alike as constants but cannot be built from one pattern.
inline constexpr std::string_view imageBtnCheck0 = "i.btn.check0";
inline constexpr std::string_view imageBtnCheck1 = "i.btn.check1";
inline constexpr std::string_view imageCalendar = "i.calendar";
inline constexpr std::string_view imageCheck0 = "i.check.0";
inline constexpr std::string_view imageCheck1 = "i.check.1";
inline constexpr std::string_view imageCircleClear = "i.circle.clear";
inline constexpr std::string_view imageCircleSetting = "i.circle.setting";
inline constexpr std::string_view imageCorner = "i.corner";
// Dotted digit, as in "i.check.0"; the "cycle" part makes it a separate pair from imageCheck0 and
// imageCheck1.
inline constexpr std::string_view imageCycleCheck0 = "i.cycle.check.0";
inline constexpr std::string_view imageCycleCheck1 = "i.cycle.check.1";
inline constexpr std::string_view imageCycleDelete = "i.cycle.delete";
inline constexpr std::string_view imageCycleMoveTop = "i.cycle.move.top";
// The names up to imageDrawAnalysisStraight share the prefix "i.draw.analysis". Neither
// imageNavDraw nor imageDrawingDisplay belongs to it: their keys begin with "i.nav" and
// "i.drawing".
inline constexpr std::string_view imageDrawAnalysisDelete = "i.draw.analysis.delete";
// Counts from 1 to 5 with the digit joined to "type", so a zero-based index has to add one.
inline constexpr std::string_view imageDrawAnalysisLineType1 = "i.draw.analysis.line.type1";
inline constexpr std::string_view imageDrawAnalysisLineType2 = "i.draw.analysis.line.type2";
inline constexpr std::string_view imageDrawAnalysisLineType3 = "i.draw.analysis.line.type3";
inline constexpr std::string_view imageDrawAnalysisLineType4 = "i.draw.analysis.line.type4";
inline constexpr std::string_view imageDrawAnalysisLineType5 = "i.draw.analysis.line.type5";
inline constexpr std::string_view imageDrawAnalysisRay = "i.draw.analysis.ray";
inline constexpr std::string_view imageDrawAnalysisRecall = "i.draw.analysis.recall";
inline constexpr std::string_view imageDrawAnalysisSegment = "i.draw.analysis.segment";
// The string moves to the next line when the declaration would be too long, but it is not split,
// so searching the sources for the full asset name still finds it.
inline constexpr std::string_view imageDrawAnalysisSpeciesBisection =
    "i.draw.analysis.species.bisection";
inline constexpr std::string_view imageDrawAnalysisSpeciesDotted = "i.draw.analysis.species.dotted";
// Differs from imageDrawAnalysisStraight by the "species" part. Both keys exist, so leaving that
// part out still compiles and resolves to another image.
inline constexpr std::string_view imageDrawAnalysisSpeciesStraight =
    "i.draw.analysis.species.straight";
inline constexpr std::string_view imageDrawAnalysisSpeciesThin = "i.draw.analysis.species.thin";
// "two" and "short" are separate parts of the key with a dot between them.
inline constexpr std::string_view imageDrawAnalysisSpeciesTwoShort =
    "i.draw.analysis.species.two.short";
inline constexpr std::string_view imageDrawAnalysisStop = "i.draw.analysis.stop";
// The plain imageDrawAnalysisStop is the first of the pair; the digit follows without a dot.
inline constexpr std::string_view imageDrawAnalysisStop2 = "i.draw.analysis.stop2";
inline constexpr std::string_view imageDrawAnalysisStraight = "i.draw.analysis.straight";
inline constexpr std::string_view imageDrawingDisplay = "i.drawing.display";
inline constexpr std::string_view imageEditMove = "i.edit.move";
// Three images end in "fingerprint": this one, "i.login.fingerprint" and "i.s.ex.fingerprint".
// They are separate assets, so replacing one picture does not change the others.
inline constexpr std::string_view imageFingerprint = "i.fingerprint";
inline constexpr std::string_view imageHistory = "i.history";
inline constexpr std::string_view imageHudError = "i.hud.error";
inline constexpr std::string_view imageHudSuccess = "i.hud.success";
// The image counterpart of the colour cKbClose; only the first letter of the key tells the two
// apart.
inline constexpr std::string_view imageKbClose = "i.kb.close";
inline constexpr std::string_view imageKbDelete = "i.kb.delete";
inline constexpr std::string_view imageLaunch = "i.launch";
inline constexpr std::string_view imageLoginFingerprint = "i.login.fingerprint";
inline constexpr std::string_view imageLoginPassword = "i.login.password";
// A different asset from imageSettingAbout, whose key is "i.setting.about".
inline constexpr std::string_view imageLogoAbout = "i.logo.about";
inline constexpr std::string_view imageNavAdd = "i.nav.add";
inline constexpr std::string_view imageNavAnalysis = "i.nav.analysis";
// This variant ends in "select", while those of the drawline and pricewarning images end in "sel".
// Appending one common suffix to a base name would therefore miss some of them.
inline constexpr std::string_view imageNavAnalysisSelect = "i.nav.analysis.select";
inline constexpr std::string_view imageNavBack = "i.nav.back";
inline constexpr std::string_view imageNavCycle = "i.nav.cycle";
inline constexpr std::string_view imageNavDraw = "i.nav.draw";
inline constexpr std::string_view imageNavFolder = "i.nav.folder";
inline constexpr std::string_view imageNavLightning = "i.nav.lightning";
// A variant beside the unnumbered imageNavLightning, with a dot before the digit. The same form is
// used for imageNavSearch and imageNavSearch1.
inline constexpr std::string_view imageNavLightning1 = "i.nav.lightning.1";
// Numbered although no unnumbered "i.nav.line.order" is in the set; imageNavMenu1 is alike in
// this. Dropping the digit leaves a key that names nothing here.
inline constexpr std::string_view imageNavLineOrder1 = "i.nav.line.order.1";
inline constexpr std::string_view imageNavLineSwitch = "i.nav.line.switch";
inline constexpr std::string_view imageNavMenu1 = "i.nav.menu.1";
inline constexpr std::string_view imageNavOrder = "i.nav.order";
inline constexpr std::string_view imageNavReload = "i.nav.reload";
inline constexpr std::string_view imageNavSearch = "i.nav.search";
inline constexpr std::string_view imageNavSearch1 = "i.nav.search.1";
// "stoplossopen" is one part of the key, so the constant has no capital inside it. Capitals mark
// the dots of the key, not the words within a part.
inline constexpr std::string_view imageNavStoplossopen = "i.nav.stoplossopen";
inline constexpr std::string_view imageNetConn = "i.net.conn";
inline constexpr std::string_view imageNetDisc = "i.net.disc";
inline constexpr std::string_view imageNetDot = "i.net.dot";
inline constexpr std::string_view imageRemindSound = "i.remind.sound";
inline constexpr std::string_view imageRemindVibration = "i.remind.vibration";
// A part that begins with a digit has no letter to capitalise, so "3dot" is taken over as it is.
// It sorts ahead of "i.s.chart" because digits come before letters.
inline constexpr std::string_view imageS3dot = "i.s.3dot";
// The "i.s" names are a group apart from "i.setting": their constants begin with imageS followed
// by another capital or a digit, those of the other group with imageSetting. Parts such as
// "clearcache" are single parts and get one capital only.
inline constexpr std::string_view imageSChartClearcache = "i.s.chart.clearcache";
inline constexpr std::string_view imageSChartCommonindicator = "i.s.chart.commonindicator";
inline constexpr std::string_view imageSChartDrawing = "i.s.chart.drawing";
inline constexpr std::string_view imageSChartIndicatorparams = "i.s.chart.indicatorparams";
inline constexpr std::string_view imageSChartKcountdown = "i.s.chart.kcountdown";
inline constexpr std::string_view imageSChartKcycle = "i.s.chart.kcycle";
inline constexpr std::string_view imageSChartLevels = "i.s.chart.levels";
inline constexpr std::string_view imageSChartQuotecontent = "i.s.chart.quotecontent";
// The "i.s.ex" names follow the chart ones. Their last parts are again written as one word, so
// "i.s.ex.bank.hand.price" would not match this asset.
inline constexpr std::string_view imageSExBankhandprice = "i.s.ex.bankhandprice";
inline constexpr std::string_view imageSExConfirm = "i.s.ex.confirm";
inline constexpr std::string_view imageSExFingerprint = "i.s.ex.fingerprint";
inline constexpr std::string_view imageSExHandnum = "i.s.ex.handnum";
inline constexpr std::string_view imageSExOrderprice = "i.s.ex.orderprice";
inline constexpr std::string_view imageSExOverpoint = "i.s.ex.overpoint";
inline constexpr std::string_view imageSExPositionwatchlist = "i.s.ex.positionwatchlist";
inline constexpr std::string_view imageSExRate = "i.s.ex.rate";
inline constexpr std::string_view imageSExRisk = "i.s.ex.risk";
inline constexpr std::string_view imageSExStoplosspoint = "i.s.ex.stoplosspoint";
inline constexpr std::string_view imageSQuoteTitle = "i.s.quote.title";
// Starts the "i.s.sys" names, a separate prefix from the single asset "i.setting.sys" further
// down.
inline constexpr std::string_view imageSSysChangepassword = "i.s.sys.changepassword";
inline constexpr std::string_view imageSSysLog = "i.s.sys.log";
inline constexpr std::string_view imageSSysNavbtns = "i.s.sys.navbtns";
inline constexpr std::string_view imageSSysRemind = "i.s.sys.remind";
inline constexpr std::string_view imageSSysScreensleep = "i.s.sys.screensleep";
inline constexpr std::string_view imageSSysTheme = "i.s.sys.theme";
inline constexpr std::string_view imageSSysUpdatecontracts = "i.s.sys.updatecontracts";
// From here the prefix is "i.setting" in full. In byte order it follows every "i.s." name, since a
// dot sorts before a letter.
inline constexpr std::string_view imageSettingAbout = "i.setting.about";
inline constexpr std::string_view imageSettingAnalysis = "i.setting.analysis";
inline constexpr std::string_view imageSettingAnalysisAdmin = "i.setting.analysis.admin";
inline constexpr std::string_view imageSettingBill = "i.setting.bill";
inline constexpr std::string_view imageSettingConditional = "i.setting.conditional";
inline constexpr std::string_view imageSettingContract = "i.setting.contract";
// Two bases, order and stoploss, each with a ".sel" variant. The plain and the ".sel" key are both
// complete names, and a caller switches between them by choosing the constant.
inline constexpr std::string_view imageSettingDrawlineOrder = "i.setting.drawline.order";
inline constexpr std::string_view imageSettingDrawlineOrderSel = "i.setting.drawline.order.sel";
inline constexpr std::string_view imageSettingDrawlineStoploss = "i.setting.drawline.stoploss";
inline constexpr std::string_view imageSettingDrawlineStoplossSel =
    "i.setting.drawline.stoploss.sel";
inline constexpr std::string_view imageSettingFeedback = "i.setting.feedback";
inline constexpr std::string_view imageSettingMsg = "i.setting.msg";
// "pricewarning" is one part here and in the two names below it, whereas imageSettingSetWarning
// has "set" and "warning" as separate parts.
inline constexpr std::string_view imageSettingPricewarning = "i.setting.pricewarning";
inline constexpr std::string_view imageSettingPricewarningLine = "i.setting.pricewarning.line";
inline constexpr std::string_view imageSettingPricewarningLineSel =
    "i.setting.pricewarning.line.sel";
inline constexpr std::string_view imageSettingRealname = "i.setting.realname";
inline constexpr std::string_view imageSettingSetWarning = "i.setting.set.warning";
inline constexpr std::string_view imageSettingSignout = "i.setting.signout";
// A shorter key than imageSettingDrawlineStoploss; both are in the set, so losing the middle part
// would quietly select this one.
inline constexpr std::string_view imageSettingStoploss = "i.setting.stoploss";
inline constexpr std::string_view imageSettingSys = "i.setting.sys";
inline constexpr std::string_view imageSettingTransactions = "i.setting.transactions";
inline constexpr std::string_view imageSettingTransfer = "i.setting.transfer";
// Here the digit is joined to the word, giving "i.star0" and not "i.star.0" as in "i.check.0".
inline constexpr std::string_view imageStar0 = "i.star0";
inline constexpr std::string_view imageStar1 = "i.star1";
inline constexpr std::string_view imageTabHandicap = "i.tab.handicap";
inline constexpr std::string_view imageTabKline = "i.tab.kline";
inline constexpr std::string_view imageTabTimeline = "i.tab.timeline";
inline constexpr std::string_view imageTabTrade = "i.tab.trade";
// The "tf" part also occurs in colours such as cTfBorder; the image and colour names are looked up
// separately and only share the word.
inline constexpr std::string_view imageTfClear = "i.tf.clear";
inline constexpr std::string_view imageTfSearch = "i.tf.search";
inline constexpr std::string_view imageX = "i.x";

// Every name above, for checks over the whole set.
inline constexpr std::array allColors{cBar,
                                      cBdEditing,
                                      cBdNormal,
                                      cBg,
                                      cBgBuy,
                                      cBgClose,
                                      cBgGroup,
                                      cBgHeader,
                                      cBgLeft,
                                      cBgMain,
                                      cBgMenu,
                                      cBgRight,
                                      cBgSection,
                                      cBgSell,
                                      cBgStoploss,
                                      cBgSwitch0,
                                      cBgSwitch1,
                                      cBgTable,
                                      cBillBg,
                                      cBillTf,
                                      cBillTop,
                                      cBtnBlue,
                                      cBtnFold,
                                      cBtnGray,
                                      cCellCheck0,
                                      cCellCheck1,
                                      cCellHeader,
                                      cCellHeader2,
                                      cCellLight,
                                      cCellMenu,
                                      cCellMenuBtn,
                                      cCellMenuTitle,
                                      cCellOrder,
                                      cCellSelect,
                                      cCellValue,
                                      cContractBorder,
                                      cContractName,
                                      cDialogHeader,
                                      cExTop,
                                      cExTopTitle,
                                      cFall,
                                      cFlat,
                                      cHandicapLine,
                                      cHeaderTitle,
                                      cHint,
                                      cIconTint,
                                      cIndicator,
                                      cKbBg,
                                      cKbClose,
                                      cKbFunc,
                                      cKbLight,
                                      cKbNum,
                                      cKbTop,
                                      cKbTopPrompt,
                                      cLeftHeader,
                                      cLight,
                                      cLineAvg,
                                      cLineCandleFall,
                                      cLineCandleFlat,
                                      cLineCandleRise,
                                      cLineCommon1,
                                      cLineCommon2,
                                      cLineCommon3,
                                      cLineCommon4,
                                      cLineCommon5,
                                      cLineCommon6,
                                      cLineCommon7,
                                      cLineCommon8,
                                      cLineCommon9,
                                      cLineDash,
                                      cLineFall,
                                      cLineMain,
                                      cLineReticle,
                                      cMain,
                                      cMainSection,
                                      cMarkMain,
                                      cMenu,
                                      cNav,
                                      cNavLine,
                                      cNavLine2,
                                      cNav2,
                                      cRise,
                                      cSecondary,
                                      cSection,
                                      cSectionBorder,
                                      cSectionLight,
                                      cSectionTitle0,
                                      cSectionTitle1,
                                      cSeparator,
                                      cSeparator2,
                                      cStale,
                                      cStatistic,
                                      cStoplossBottom,
                                      cStoplossSection0,
                                      cStoplossSection1,
                                      cSwitchBorder,
                                      cSwitchTitle0,
                                      cSwitchTitle1,
                                      cTabBg,
                                      cTabNormal,
                                      cTabSelect,
                                      cTextInverted,
                                      cTextYellow,
                                      cTfBorder,
                                      cTfBorder2,
                                      cTfBorder3,
                                      cTradeTop};
// The element type and the length of both arrays are deduced from their entries, so there is no
// count to update. For the same reason the compiler does not notice a constant that is left out:
// it would still resolve by name but be skipped by a check that runs over the array. Entries stay
// in the order of the declarations, which makes the two lists easy to compare line by line.
inline constexpr std::array allImages{imageAnalysis1,
                                      imageAnalysis2,
                                      imageAnalysis3,
                                      imageAnalysis4,
                                      imageAnalysis5,
                                      imageAnalysis6,
                                      imageArrowDown,
                                      imageArrowL,
                                      imageArrowR,
                                      imageArrowUp,
                                      imageBtnCheck0,
                                      imageBtnCheck1,
                                      imageCalendar,
                                      imageCheck0,
                                      imageCheck1,
                                      imageCircleClear,
                                      imageCircleSetting,
                                      imageCorner,
                                      imageCycleCheck0,
                                      imageCycleCheck1,
                                      imageCycleDelete,
                                      imageCycleMoveTop,
                                      imageDrawAnalysisDelete,
                                      imageDrawAnalysisLineType1,
                                      imageDrawAnalysisLineType2,
                                      imageDrawAnalysisLineType3,
                                      imageDrawAnalysisLineType4,
                                      imageDrawAnalysisLineType5,
                                      imageDrawAnalysisRay,
                                      imageDrawAnalysisRecall,
                                      imageDrawAnalysisSegment,
                                      imageDrawAnalysisSpeciesBisection,
                                      imageDrawAnalysisSpeciesDotted,
                                      imageDrawAnalysisSpeciesStraight,
                                      imageDrawAnalysisSpeciesThin,
                                      imageDrawAnalysisSpeciesTwoShort,
                                      imageDrawAnalysisStop,
                                      imageDrawAnalysisStop2,
                                      imageDrawAnalysisStraight,
                                      imageDrawingDisplay,
                                      imageEditMove,
                                      imageFingerprint,
                                      imageHistory,
                                      imageHudError,
                                      imageHudSuccess,
                                      imageKbClose,
                                      imageKbDelete,
                                      imageLaunch,
                                      imageLoginFingerprint,
                                      imageLoginPassword,
                                      imageLogoAbout,
                                      imageNavAdd,
                                      imageNavAnalysis,
                                      imageNavAnalysisSelect,
                                      imageNavBack,
                                      imageNavCycle,
                                      imageNavDraw,
                                      imageNavFolder,
                                      imageNavLightning,
                                      imageNavLightning1,
                                      imageNavLineOrder1,
                                      imageNavLineSwitch,
                                      imageNavMenu1,
                                      imageNavOrder,
                                      imageNavReload,
                                      imageNavSearch,
                                      imageNavSearch1,
                                      imageNavStoplossopen,
                                      imageNetConn,
                                      imageNetDisc,
                                      imageNetDot,
                                      imageRemindSound,
                                      imageRemindVibration,
                                      imageS3dot,
                                      imageSChartClearcache,
                                      imageSChartCommonindicator,
                                      imageSChartDrawing,
                                      imageSChartIndicatorparams,
                                      imageSChartKcountdown,
                                      imageSChartKcycle,
                                      imageSChartLevels,
                                      imageSChartQuotecontent,
                                      imageSExBankhandprice,
                                      imageSExConfirm,
                                      imageSExFingerprint,
                                      imageSExHandnum,
                                      imageSExOrderprice,
                                      imageSExOverpoint,
                                      imageSExPositionwatchlist,
                                      imageSExRate,
                                      imageSExRisk,
                                      imageSExStoplosspoint,
                                      imageSQuoteTitle,
                                      imageSSysChangepassword,
                                      imageSSysLog,
                                      imageSSysNavbtns,
                                      imageSSysRemind,
                                      imageSSysScreensleep,
                                      imageSSysTheme,
                                      imageSSysUpdatecontracts,
                                      imageSettingAbout,
                                      imageSettingAnalysis,
                                      imageSettingAnalysisAdmin,
                                      imageSettingBill,
                                      imageSettingConditional,
                                      imageSettingContract,
                                      imageSettingDrawlineOrder,
                                      imageSettingDrawlineOrderSel,
                                      imageSettingDrawlineStoploss,
                                      imageSettingDrawlineStoplossSel,
                                      imageSettingFeedback,
                                      imageSettingMsg,
                                      imageSettingPricewarning,
                                      imageSettingPricewarningLine,
                                      imageSettingPricewarningLineSel,
                                      imageSettingRealname,
                                      imageSettingSetWarning,
                                      imageSettingSignout,
                                      imageSettingStoploss,
                                      imageSettingSys,
                                      imageSettingTransactions,
                                      imageSettingTransfer,
                                      imageStar0,
                                      imageStar1,
                                      imageTabHandicap,
                                      imageTabKline,
                                      imageTabTimeline,
                                      imageTabTrade,
                                      imageTfClear,
                                      imageTfSearch,
                                      imageX};

}  // namespace ui::assets
