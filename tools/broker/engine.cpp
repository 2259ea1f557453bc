/*
 * Runs a simulated futures back office: it answers REST requests and trade frames, moves the
 * market clock, and turns changes into pushes addressed to each user's tokens. Requests and clock
 * steps take mutex_, work on the accounts, ledgers and market, and call persist() before their
 * results leave; when that fails, an error or nothing goes out instead. Two clocks are kept apart:
 * now_ is market time, which dates orders and bars, while realNow() is machine time, by which
 * logins and captchas run out. The back office reports changes as pushes per user, and route()
 * turns them into deliveries per token.
 */
#include "broker/engine.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/url/parse.hpp>
#include <cmath>
#include <cstdio>

#include "broker/identity.h"
#include "broker/state_store.h"

namespace broker {

namespace json = boost::json;
using namespace std::chrono;

namespace {

// Used both as the refusal of a request and as the push to a token that has run out.
constexpr std::string_view kExpired = "登录已失效，请重新登录";
// The answer to a change the state file could not take: the change is not made.
constexpr std::string_view kNotSaved = "系统繁忙，请稍后重试";

// The REST paths that change nothing.
bool readOnly(std::string_view path) {
    // A path missing from this list counts as a change and raises revision_ on success. A changing
    // path added here by mistake would leave revision_ where it was.
    static constexpr std::string_view kPaths[] = {
        "/appAdmin/systemMessage/querySystemMessageCount",
        "/appAdmin/systemMessage/querySystemMessagePageResList",
        "/appAdmin/traderUserSelfSelect/queryTraderUserSelfSelectContract",
        "/appAdmin/systemCurrency/queryAllSystemCurrencyResList",
        "/appAdmin/settleUserContextRecord/queryPcSettleUserContext",
        "/appAdmin/tradeDealRecord/queryTradeDealRecordPageResList",
        "/webAdmin/systemUserRealName/queryUserRealName"};
    return std::find(std::begin(kPaths), std::end(kPaths), path) != std::end(kPaths);
}
// The largest page number and page size a paged list accepts.
constexpr std::int64_t kMaxPage = 1'000'000;
constexpr std::int64_t kMaxRows = 500;
// The longest serial number an order frame may carry, and how many answers to order frames are
// kept (by count and by size) so that a frame sent again is answered without a second order.
constexpr std::size_t kMaxSerialNum = 64;
constexpr std::size_t kMaxAnswered = 20000;
// Whichever limit is passed first drops the oldest answers. This one is 33,554,432 bytes, as
// counted in remember().
constexpr std::size_t kMaxAnsweredBytes = 32u << 20;

RestAnswer ok(json::value data = nullptr, std::string message = "操作成功") {
    RestAnswer a;
    a.data = std::move(data);
    a.message = std::move(message);
    return a;
}

// Refusals of a well-formed request keep HTTP status 200 and carry their reason in errorCode, with
// -1 for a login that is no longer valid. Only malformed bodies, wrong methods and unknown paths
// pass another status.
RestAnswer failure(int code, std::string message, unsigned status = 200) {
    RestAnswer a;
    a.errorCode = code;
    a.message = std::move(message);
    a.status = status;
    return a;
}

// An empty data object leaves the answer's data at its default instead of sending an empty object.
RestAnswer fromOutcome(const Outcome& o) {
    RestAnswer a;
    a.errorCode = o.errorCode;
    a.message = o.message;
    if (!o.data.empty()) a.data = o.data;
    return a;
}

// Clients may send an id as a number or as text: 123 and "123" both give "123". A missing key, a
// null, a boolean and a fractional number all give empty text, which callers treat as not given,
// so a price such as 3500.5 has to arrive as text.
std::string engineText(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v) return {};
    if (v->is_string()) return std::string(v->get_string());
    if (v->is_int64()) return std::to_string(v->get_int64());
    if (v->is_uint64()) return std::to_string(v->get_uint64());
    return {};
}

// A missing key and an unusable value both give nothing. Callers that have a default for a missing
// field therefore test contains() first, so that a bad value is refused and not replaced by the
// default.
std::optional<std::int64_t> integer(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64() && v->get_uint64() < (1ULL << 62)) return std::int64_t(v->get_uint64());
    if (v->is_string()) return decimalInteger(v->get_string());
    return std::nullopt;
}

// With 3 and 4 kept, an 11-character number shows its first three and last four characters around
// four stars. An empty value stays empty. Lengths are in bytes, so this suits digits and plain
// ASCII.
std::string mask(const std::string& s, std::size_t keepFront, std::size_t keepBack) {
    if (s.size() <= keepFront + keepBack) return s;
    return s.substr(0, keepFront) + std::string(s.size() - keepFront - keepBack, '*') +
           s.substr(s.size() - keepBack);
}

// Keys and values come out with their percent escapes decoded. When a key is repeated the last one
// wins, and a target that cannot be parsed looks like one without parameters.
std::map<std::string, std::string> query(std::string_view target) {
    std::map<std::string, std::string> out;
    auto url = boost::urls::parse_origin_form(target);
    if (!url) return out;
    for (auto p : url->params()) out[std::string(p.key)] = std::string(p.value);
    return out;
}

// Nine digits at most, so stoll cannot overflow and later products such as minutes times 60 stay
// far inside 64 bits. Signs and blanks are refused, so a result is never negative. With value_or
// at the caller, a malformed number acts like a missing one.
std::optional<std::int64_t> queryInt(const std::map<std::string, std::string>& q,
                                     const std::string& key) {
    auto it = q.find(key);
    if (it == q.end() || it->second.empty() || it->second.size() > 9) return std::nullopt;
    for (char c : it->second) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return std::stoll(it->second);
}

// Four decimals, halves away from zero: 3512.345678 becomes 3512.3457.
double round4(double v) {
    return std::round(v * 10000) / 10000;
}

}  // namespace

// realNow() reads options_, so options_ must be initialised before marketReachedAt_. The body
// builds the reference data, the market and the back office in that order because each is handed
// references to the ones before it.
Engine::Engine(Options options)
    : options_(std::move(options)), now_(options_.start), marketReachedAt_(realNow()) {
    reference_ = std::make_unique<ReferenceData>(marketDay(floor<std::chrono::seconds>(now_)));
    market_ = std::make_unique<Market>(*reference_, options_.seed);
    backOffice_ = std::make_unique<BackOffice>(*reference_, *market_);
    const std::pair<const char*, const char*> users[] = {
        {"demo1", "张三"}, {"demo2", "李四"}, {"demo3", "王五"}};
    for (const auto& [login, name] : users) {
        User u;
        // The plain password is kept in demo_ for demoAccounts(); the user record gets only its
        // hash.
        DemoAccount demo{login, randomHex(5)};
        u.loginName = login;
        u.realName = name;
        // demo_ grows at the end of each round, so its size is the index of the current user: the
        // ids are 8001, 8002 and 8003.
        u.userId = std::to_string(8001 + demo_.size());
        u.mobile = "1380000000" + std::to_string(demo_.size() + 1);
        u.password = PasswordHash::make(demo.password, options_.passwordIterations);
        Ledger& l = backOffice_->open(u.userId, u.loginName, u.realName);
        backOffice_->seedHistory(l, int(demo_.size()), seconds());
        // Takes the user by move, so the ledger has to be opened from its fields before this.
        accounts_.addUser(std::move(u));
        demo_.push_back(demo);
    }
}

Engine::~Engine() = default;

TimePoint Engine::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

TimePoint Engine::realNow() const {
    return options_.clock ? options_.clock() : system_clock::now();
}

// Reads now_ directly and takes no lock: the methods here that use it already hold mutex_, and the
// constructor runs before anyone else can see the object.
SysSeconds Engine::seconds() const {
    return floor<std::chrono::seconds>(now_);
}

std::vector<DemoAccount> Engine::demoAccounts() const {
    std::lock_guard lock(mutex_);
    return demo_;
}

// Users are keyed by id, so a login name is found by walking them all. No lock is taken here; a
// caller outside the engine goes through inspect, as DemoBroker's upload check does.
std::optional<std::string> Engine::userIdOf(std::string_view loginName) const {
    for (const auto& [id, u] : accounts_.users()) {
        if (u.loginName == loginName) return id;
    }
    return std::nullopt;
}

// A user with two tokens gets each push twice, once for each. A user without a token gets none:
// the push is dropped, not kept for the next login.
std::vector<Delivery> Engine::route(std::vector<Push> pushes) const {
    std::vector<Delivery> out;
    for (auto& p : pushes) {
        for (const auto& token : accounts_.tokensOf(p.userId)) {
            out.push_back({token, tradePush(p.code, p.data)});
        }
    }
    return out;
}

// Each token is sent a 2001 push with code -1 and the reason, then queued in tokenChanges_ as no
// longer valid. The queue is only filled here, not acted on.
void Engine::revoke(const std::vector<std::string>& tokens, std::string message,
                    std::vector<Delivery>& pushes) {
    for (const auto& t : tokens) {
        pushes.push_back({t, tradePush("2001", json::object(), -1, message)});
        tokenChanges_.emplace_back(t, false);
    }
}

bool Engine::acceptToken(std::string_view token) {
    std::lock_guard lock(mutex_);
    return accounts_.userOfToken(token, realNow()).has_value();
}

// A time that is not later than now_, or one that could not be saved, skips the market's part
// only; logins still run out below. With a failed persist() the caller gets no deliveries at all.
std::vector<Delivery> Engine::advance(TimePoint t) {
    std::lock_guard lock(mutex_);
    std::vector<Delivery> out;
    // Read once, so that the saved pair of market and machine time agrees with marketReachedAt_.
    const TimePoint machine = realNow();
    if (t > now_ && keepMarketTime(t, machine)) {
        // Has to come before the back office moves, since seconds() below is taken from now_.
        now_ = t;
        marketReachedAt_ = machine;
        std::vector<Push> pushes;
        backOffice_->advance(seconds(), pushes);
        // A step that produced no push is not counted as a change, so a quiet market leaves
        // revision_ alone.
        if (!pushes.empty()) ++revision_;
        out = route(std::move(pushes));
        pushAccounts(out);
    }
    const auto expired = accounts_.expire(realNow());
    if (!expired.empty()) ++revision_;
    revoke(expired, std::string(kExpired), out);
    if (!persist()) return {};
    return out;
}

// Each second of the market is on disk before the market moves into it, and so before a frame or
// an answer shows it, as the fills are: after a crash the market goes on from the last second the
// clients saw. While the time cannot be saved the market stays where it is.
bool Engine::keepMarketTime(TimePoint t, TimePoint machine) {
    using std::chrono::seconds;
    // Only a new whole second is written: after 10:00:00.0 is saved, a frame at 10:00:00.5 passes
    // without touching the store. Without a store there is nothing to keep.
    if (!store_ || floor<seconds>(t) == floor<seconds>(savedMarketTime_)) return true;
    try {
        store_->saveMarketTime(t, machine);
    } catch (const std::exception& e) {
        // One line for each outage, not one for each frame that tries again.
        if (!marketWaiting_) {
            std::fprintf(stderr,
                         "fc-broker: market time not saved (%s): the market waits at %s until it "
                         "can be\n",
                         e.what(), formatServerTime(now_).c_str());
            marketWaiting_ = true;
        }
        return false;
    }
    // Set only after a successful save, so a second that failed is tried again on the next call.
    savedMarketTime_ = t;
    if (marketWaiting_) {
        std::fprintf(stderr, "fc-broker: market time saved again: the market goes on\n");
        marketWaiting_ = false;
    }
    return true;
}

// A risk system recomputes an account as prices move: a logged-in account that holds positions is
// sent its record when its values changed, once a second at most.
void Engine::pushAccounts(std::vector<Delivery>& out) {
    const TimePoint real = realNow();
    for (auto& [userId, l] : backOffice_->ledgers()) {
        if (l.lots.empty()) continue;
        const auto tokens = accounts_.tokensOf(userId);
        if (tokens.empty()) continue;
        auto& last = accountsPushed_[userId];
        // Measured on the machine's clock: a market running at 60 times speed still sends an
        // account at most one record a real second.
        if (real - last.at < std::chrono::seconds(1)) continue;
        json::object record = backOffice_->accountJson(l, seconds());
        std::string text = json::serialize(record);
        // Returns to the loop without touching last, so an unchanged record does not start a new
        // second of waiting and the next real change can go out at once.
        if (text == last.text) continue;
        last = {real, std::move(text)};
        for (const auto& token : tokens) out.push_back({token, tradePush("2001", record)});
    }
}

// An unknown user id changes nothing and delivers nothing. For a known one the message is counted
// as a change and saved before its pushes are returned.
std::vector<Delivery> Engine::addMessage(const std::string& userId, std::string title,
                                         std::string content) {
    std::lock_guard lock(mutex_);
    Ledger* l = backOffice_->ledger(userId);
    if (!l) return {};
    std::vector<Push> pushes;
    backOffice_->addMessage(*l, std::move(title), std::move(content), seconds(), pushes);
    ++revision_;
    auto out = route(std::move(pushes));
    if (!persist()) return {};
    return out;
}

std::uint64_t Engine::revision() const {
    std::lock_guard lock(mutex_);
    return revision_;
}

std::vector<Delivery> Engine::reloadPush() const {
    std::lock_guard lock(mutex_);
    std::vector<Delivery> out;
    for (const auto& [id, u] : accounts_.users()) {
        for (const auto& token : accounts_.tokensOf(id)) out.push_back({token, tradePush("7000")});
    }
    return out;
}

boost::json::object Engine::quote(std::string_view code) const {
    std::lock_guard lock(mutex_);
    const Contract* c = reference_->contract(code);
    // The lookup is also used with contract ids, so the result is compared with the text asked
    // for: only an exact contract code is quoted.
    if (!c || c->code != code) return {};
    return market_->quote(*c, now_);
}

// Works from the time passed in and not from now_, which lets DemoBroker prepare the next frame
// ahead of its time. Results follow the order of codes, and unknown codes are left out, so the
// result can be shorter than the request and must be matched by code, not by position.
std::vector<std::pair<std::string, boost::json::object>> Engine::quotes(
    const std::vector<std::string>& codes, TimePoint t) const {
    std::vector<std::pair<std::string, boost::json::object>> out;
    out.reserve(codes.size());
    for (const auto& code : codes) {
        const Contract* c = reference_->contract(code);
        if (c && c->code == code) out.emplace_back(code, market_->quote(*c, t));
    }
    return out;
}

bool Engine::trading(std::string_view code, TimePoint t) const {
    const Contract* c = reference_->contract(code);
    return c && c->code == code && market_->trading(*c, floor<std::chrono::seconds>(t));
}

// Nothing comes back for an unknown code; DemoBroker::send reads an empty result as a market that
// is closed at that time.
std::optional<SysSeconds> Engine::periodEnd(std::string_view code, TimePoint t) const {
    const Contract* c = reference_->contract(code);
    if (!c || c->code != code) return std::nullopt;
    return market_->periodEnd(*c, floor<std::chrono::seconds>(t));
}

std::vector<std::string> Engine::contractCodes() const {
    std::vector<std::string> out;
    for (const auto& c : reference_->contracts) out.push_back(c.code);
    return out;
}

// REST -----------------------------------------------------------------------------------------

std::optional<RestAnswer> Engine::rest(const RecordedRequest& r, std::vector<Delivery>& pushes) {
    // The order of the checks decides who needs a login: server time, price history and reference
    // data are answered before any token is looked at, then the captcha and the login itself, and
    // everything after that needs a live token.
    std::lock_guard lock(mutex_);
    const std::string& path = r.path;
    if (path == "/getServerTime") return ok(json::value(formatServerTime(now_)));
    if (path.starts_with("/futures/")) return history(path, r);
    if (path.starts_with("/tradeExchanges/") || path.starts_with("/tradeProductInfo/") ||
        path.starts_with("/tradeContractInfo/"))
        return referenceAnswer(path, r);
    // Nothing is returned for other paths, which tells the caller that the engine does not serve
    // them. An unknown path under the two admin prefixes goes on and gets its 404 from authed,
    // after the login check.
    const bool known = path == "/appLogin" || path == "/getCaptchaImageCode" ||
                       path.starts_with("/appAdmin/") || path.starts_with("/webAdmin/");
    if (!known) return std::nullopt;

    json::object body;
    if (r.method != "POST") return failure(405, "请求方法错误", 405);
    // No body counts as an empty object, so the handlers see missing fields and apply their own
    // rules for them. A body that is present must be a JSON object.
    if (!r.body.empty()) {
        boost::system::error_code ec;
        json::value v = json::parse(r.body, ec);
        if (ec || !v.is_object()) return failure(400, "请求格式错误", 400);
        body = std::move(v.as_object());
    }
    if (path == "/getCaptchaImageCode") {
        const auto c = accounts_.newCaptcha(realNow());
        return ok(json::object{{"imageId", c.imageId}, {"imageCode", c.dataUri}});
    }
    if (path == "/appLogin") {
        auto login = accounts_.login(body, realNow());
        if (login.errorCode != 0) return failure(login.errorCode, login.message);
        // Who may act is saved before the answer: a replaced login stays replaced after a crash.
        const auto before = pushes.size();
        // The tokens this login replaces are told why they ended, and are queued as invalid ahead
        // of the new token being queued as valid.
        revoke(login.revokedTokens, "您的账号已在其他设备登录", pushes);
        tokenChanges_.emplace_back(login.token, true);
        noteUse(login.token, r.peer);
        const User* u = accounts_.userById(login.userId);
        // authed() and trade() dereference the user's ledger without a check, so it has to be open
        // from the login on.
        backOffice_->open(u->userId, u->loginName, u->realName);
        ++revision_;
        if (!persist()) {
            // Drops only what this request added; pushes the caller already had stay.
            pushes.resize(before);
            return failure(1, std::string(kNotSaved));
        }
        // Looked up again by id, so that nothing rests on a pointer taken before persist().
        u = accounts_.userById(login.userId);
        return ok(json::object{{"token", login.token},
                               {"userId", u->userId},
                               {"loginName", u->loginName},
                               {"realName", u->realName},
                               {"mobile", mask(u->mobile, 3, 4)},
                               {"demoMode", "1"},
                               {"roleName", "交易员"},
                               {"userTypeCode", "trader"},
                               {"userTypeValue", "交易用户"},
                               {"lastSettleDate", dateText(backOffice_->settledThrough())}},
                  "登录成功");
    }
    const auto token = r.header("token");
    const auto userId = token ? accounts_.userOfToken(*token, realNow()) : std::nullopt;
    if (!userId) return failure(-1, std::string(kExpired));
    // Comes after the token was accepted, so addresses are recorded only for tokens that were live
    // when used.
    noteUse(*token, r.peer);
    const auto before = pushes.size();
    RestAnswer answer = authed(r, body, *userId, pushes);
    // Refused requests and the listed queries leave revision_ alone. Changes that happen to
    // produce no push, such as a new password, are counted here too.
    if (answer.errorCode == 0 && !readOnly(path)) ++revision_;
    if (!persist()) {
        // The answer is replaced even when the action itself succeeded, and its pushes are
        // withdrawn: nothing that was not saved is shown to a client.
        pushes.resize(before);
        return failure(1, std::string(kNotSaved));
    }
    return answer;
}

void Engine::noteUse(const std::string& token, const std::string& peer) {
    constexpr std::size_t kPeersKept = 4;
    if (peer.empty()) return;
    const TimePoint real = realNow();
    // Clears out tokens that have ended whenever one is used, so the map does not grow with every
    // login ever made.
    std::erase_if(tokenPeers_,
                  [&](const auto& kept) { return !accounts_.isLive(kept.first, real); });
    auto& peers = tokenPeers_[token];
    // A known address keeps its place. After A, B, C and D, another use from A changes nothing,
    // and a new address E then pushes out A, the first recorded.
    if (std::find(peers.begin(), peers.end(), peer) != peers.end()) return;
    peers.push_back(peer);
    if (peers.size() > kPeersKept) peers.erase(peers.begin());
}

// One live token used from this address is enough. Liveness is tested here because noteUse clears
// ended tokens only when some token is next used, so old addresses can still be in the map.
bool Engine::usedFrom(std::string_view userId, std::string_view peer) const {
    std::lock_guard lock(mutex_);
    for (const auto& token : accounts_.tokensOf(userId)) {
        if (!accounts_.isLive(token, realNow())) continue;
        const auto it = tokenPeers_.find(token);
        if (it != tokenPeers_.end() &&
            std::find(it->second.begin(), it->second.end(), peer) != it->second.end())
            return true;
    }
    return false;
}

// Each branch either sets answer and falls through to the routing at the end, or returns at once.
// An early return skips that routing, so it must come before the back office has put anything in
// pushes.
RestAnswer Engine::authed(const RecordedRequest& r, const json::object& body,
                          const std::string& userId, std::vector<Delivery>& deliveries) {
    const std::string& path = r.path;
    User* user = accounts_.userById(userId);
    Ledger& l = *backOffice_->ledger(userId);
    const SysSeconds now = seconds();
    std::vector<Push> pushes;
    RestAnswer answer;
    if (path == "/appAdmin/systemUser/currentLoginUserLogout") {
        accounts_.logout(*r.header("token"));
        // Unlike revoke(), no -1 push is sent: the answer tells the client that it is logged out.
        tokenChanges_.emplace_back(*r.header("token"), false);
        return ok(nullptr, "退出成功");
    } else if (path == "/appAdmin/systemUser/changeCurrentLoginUserPassword") {
        const std::string old = engineText(body, "oldPassword"),
                          fresh = engineText(body, "password");
        // The current password is checked before the new one is judged, so a caller who does not
        // know it learns nothing but that.
        if (!user->password.matches(old)) return failure(1, "原密码错误");
        if (fresh.size() < 6 || fresh.size() > 64) return failure(1, "新密码长度应为6到64位");
        user->password = PasswordHash::make(fresh, options_.passwordIterations);
        answer = ok(nullptr, "密码修改成功");
    } else if (path == "/appAdmin/systemMessage/querySystemMessageCount") {
        std::int64_t unread = 0;
        for (const auto& m : l.messages) unread += m.read ? 0 : 1;
        answer = ok(unread);
    } else if (path == "/appAdmin/systemMessage/querySystemMessagePageResList") {
        // Pages count from 1; a page past the last is empty. Numbers out of range are refused
        // before any arithmetic on them.
        const auto page =
            body.contains("page") ? integer(body, "page") : std::optional<std::int64_t>(1);
        const auto rows =
            body.contains("rows") ? integer(body, "rows") : std::optional<std::int64_t>(20);
        if (!page || !rows || *page < 1 || *page > kMaxPage || *rows < 1 || *rows > kMaxRows)
            return failure(1, "分页参数错误");
        json::array records;
        // Page 3 with 20 rows starts at index 40 and ends at 59. With the limits above the largest
        // start is 999,999 times 500, or 499,999,500.
        const auto first = std::uint64_t(*page - 1) * std::uint64_t(*rows);
        for (std::uint64_t i = first; i < l.messages.size() && records.size() < std::size_t(*rows);
             ++i)
            records.push_back(backOffice_->messageJson(l, l.messages[i]));
        answer = ok(json::object{{"records", records}, {"total", l.messages.size()}});
    } else if (path == "/appAdmin/systemMessage/updateToReadById" ||
               path == "/appAdmin/systemMessage/updateToReadByUser") {
        const std::string id = engineText(body, "id");
        bool found = false;
        for (auto& m : l.messages) {
            // The path ending in ByUser marks every message and needs no id; the other marks the
            // one that matches.
            if (path.ends_with("ByUser") || m.id == id) {
                m.read = true;
                found = true;
            }
        }
        if (found) markMessagesRead(l);
        // Marking all succeeds even for a user without messages, while a single id has to exist.
        answer = found || path.ends_with("ByUser") ? ok() : failure(1, "消息不存在");
    } else if (path == "/appAdmin/systemMessage/batchUpdateByIdList" ||
               path == "/appAdmin/systemMessage/batchDeleteByIdList") {
        const auto* ids = body.if_contains("idList");
        if (!ids || !ids->is_array()) return failure(400, "请求格式错误", 400);
        for (const auto& v : ids->as_array()) {
            // Entries that are not text are skipped, and ids that match no message are ignored;
            // the answer is a success either way.
            if (!v.is_string()) continue;
            if (path.ends_with("batchUpdateByIdList")) {
                for (auto& m : l.messages) m.read = m.read || m.id == v.get_string();
                markMessagesRead(l);
            } else {
                std::erase_if(l.messages,
                              [&](const UserMessage& m) { return m.id == v.get_string(); });
            }
        }
        answer = ok();
    } else if (path == "/appAdmin/traderUserSelfSelect/queryTraderUserSelfSelectContract") {
        answer = ok(l.watchlist);
    } else if (path == "/appAdmin/traderUserSelfSelect/addTraderUserSelfContract") {
        const std::string id = engineText(body, "contractId");
        const std::int64_t main = integer(body, "isMainConnection").value_or(0);
        const Contract* c = reference_->contract(id);
        if (id.empty() || !c) return failure(1, "合约不存在");
        // One entry per contract: adding it again is refused, whatever isMainConnection says.
        for (const auto& e : l.watchlist) {
            if (engineText(e.as_object(), "contractId") == id) return failure(1, "已在自选中");
        }
        // The number is the list's length plus one, not a running count, so after a deletion it
        // can come up again with another contract's id behind it. Any nonzero isMainConnection is
        // stored as 1.
        json::object entry{{"id", "W" + std::to_string(l.watchlist.size() + 1) + id},
                           {"contractId", id},
                           {"isMainConnection", main ? 1 : 0},
                           {"userId", userId}};
        l.watchlist.push_back(entry);
        answer = ok(entry, "添加成功");
    } else if (path == "/appAdmin/traderUserSelfSelect/deleteSelfContract") {
        const std::string id = engineText(body, "contractId");
        const auto before = l.watchlist.size();
        json::array kept;
        for (const auto& e : l.watchlist) {
            if (engineText(e.as_object(), "contractId") != id) kept.push_back(e);
        }
        l.watchlist = std::move(kept);
        // The list is rebuilt without the contract; an unchanged length means that it was not
        // there.
        answer = before == l.watchlist.size() ? failure(1, "不在自选中") : ok(nullptr, "删除成功");
    } else if (path == "/appAdmin/systemCurrency/queryAllSystemCurrencyResList") {
        json::array rates;
        // Fixed rates, sent as text. Each currency uses one number for all four rate fields, and
        // CNY at 1 is the base.
        const std::tuple<const char*, const char*, const char*, const char*> rows[] = {
            {"1", "CNY", "人民币", "1"},
            {"2", "USD", "美元", "7.1200"},
            {"3", "HKD", "港币", "0.9100"},
            {"4", "EUR", "欧元", "7.7500"}};
        for (const auto& [id, cur, name, rate] : rows) {
            rates.push_back({{"id", id},
                             {"currency", cur},
                             {"currencyName", name},
                             {"isBaseCurrency", std::string_view(cur) == "CNY" ? 1 : 0},
                             {"commissionExchangeRate", rate},
                             {"inExchangeRate", rate},
                             {"outExchangeRate", rate},
                             {"tradeExchangeRate", rate}});
        }
        answer = ok(rates);
    } else if (path == "/appAdmin/settleUserContextRecord/queryPcSettleUserContext") {
        const std::string day = engineText(body, "settleDate");
        // Statements are keyed by the date's text, so an unreadable date is refused first. A valid
        // date without a statement is a success with null data, which lets the client tell the two
        // apart.
        if (!parseDate(day)) return failure(1, "结算日期无效");
        auto it = l.statements.find(day);
        answer = it == l.statements.end() ? ok(nullptr, "无结算单") : ok(it->second);
    } else if (path == "/appAdmin/tradeStopProfitLossOrders/saveAppStopProfitLossOrders") {
        answer = fromOutcome(backOffice_->addStopLoss(l, body, now, pushes));
    } else if (path == "/appAdmin/tradeStopProfitLossOrders/updateAppStopProfitLossOrders") {
        answer = fromOutcome(backOffice_->modifyStopLoss(l, body, now, pushes));
    } else if (path == "/appAdmin/tradeStopProfitLossOrders/deleteAppStopProfitLossOrders") {
        answer = fromOutcome(backOffice_->deleteStopLoss(l, engineText(body, "orderId"), pushes));
    } else if (path == "/appAdmin/tradeConditionOrders/saveTradeConditionOrders") {
        answer = fromOutcome(backOffice_->addCondition(l, body, now, pushes));
    } else if (path == "/appAdmin/tradeConditionOrders/updateTradeConditionOrders") {
        answer = fromOutcome(backOffice_->modifyCondition(l, body, now, pushes));
    } else if (path == "/appAdmin/tradeConditionOrders/cancelTradeConditionOrders") {
        answer = fromOutcome(backOffice_->deleteCondition(l, engineText(body, "orderId"), pushes));
    } else if (path == "/appAdmin/tradeDealRecord/queryTradeDealRecordPageResList") {
        json::array deals;
        for (const auto& d : l.deals) deals.push_back(backOffice_->dealJson(l, d));
        // All deals go out as one page, whatever page the body asks for, so total equals the
        // number of records.
        answer = ok(json::object{{"records", deals}, {"total", deals.size()}});
    } else if (path == "/webAdmin/systemUserRealName/queryUserRealName") {
        // Without a record the answer names the login alone; a record is approved at once.
        json::object data{{"loginName", user->loginName},
                          {"bankCard", mask(user->bankCard, 4, 4)},
                          {"bankCardAuditStatus", user->bankCard.empty() ? 0 : 1}};
        if (!user->idCard.empty()) {
            data["userId"] = user->userId;
            data["realName"] = user->realName;
            data["idCard"] = mask(user->idCard, 3, 4);
            data["idCardAuditStatus"] = 1;
            data["idCardAuditStatusName"] = "已认证";
            data["idCardAuditReason"] = "";
        }
        answer = ok(data);
    } else if (path == "/webAdmin/systemUserRealName/addUserIdCard") {
        // The day comes from the market's clock, not the machine's, so a market moved in time
        // judges the document by its own day.
        const year_month_day today(marketDay(floor<std::chrono::seconds>(now_)));
        if (const auto refusal = realNameRefusal(body, today)) return failure(1, *refusal);
        // at(), as_string() and id[17] all rely on realNameRefusal having accepted the field as
        // text of at least 18 characters; that check must stay in front.
        const std::string id(body.at("idCard").as_string());
        user->realName = keptText(body, "realName");
        // A lower-case x at the end is stored as X, so both spellings end up as the same number.
        user->idCard = id.substr(0, 17) + (id[17] == 'x' ? 'X' : id[17]);
        answer = ok(nullptr, "认证成功");
    } else if (path == "/webAdmin/systemUserRealName/addUserBankCard") {
        if (const auto refusal = bankCardRefusal(body)) return failure(1, *refusal);
        user->bankCard = engineText(body, "bankCard");
        user->bankName = keptText(body, "bankName");
        user->bankBranch = keptText(body, "bankBranch");
        answer = ok(nullptr, "绑定成功");
    } else {
        return failure(404, "Not Found", 404);
    }
    // Done after the handler, so the pushes go to the tokens the user holds once the change is
    // made.
    auto routed = route(std::move(pushes));
    deliveries.insert(deliveries.end(), routed.begin(), routed.end());
    return answer;
}

RestAnswer Engine::referenceAnswer(std::string_view path, const RecordedRequest& r) const {
    json::array out;
    if (path == "/tradeExchanges/queryAllTradeExchangesList") {
        for (const auto& e : reference_->exchanges)
            out.push_back(
                {{"exchangeId", e.id}, {"exchangeCode", e.code}, {"exchangeName", e.name}});
        return ok(out);
    }
    // Adds the commodity's fields to an object that may already hold a contract's, so both lists
    // describe a commodity alike. The exchange is dereferenced unchecked: each commodity has to
    // name one that the reference data knows. All three time lists carry the same text.
    auto commodityJson = [&](const Commodity& c, json::object& o) {
        const Exchange* e = reference_->exchange(c.exchangeCode);
        o["productId"] = c.productId;
        o["productCode"] = c.code;
        o["productName"] = c.name;
        o["exchangeId"] = e->id;
        o["currencyId"] = "1";
        o["currencyName"] = "人民币";
        o["isTrade"] = 1;
        o["multiple"] = c.multiple;
        o["precisions"] = c.precision;
        o["tickSize"] = c.tickText();
        o["showRealTimeList"] = c.timeListText();
        o["timeList"] = c.timeListText();
        o["winterTimeList"] = c.timeListText();
    };
    if (path == "/tradeProductInfo/queryAllTradeProductInfoList") {
        for (const auto& c : reference_->commodities) {
            json::object o;
            commodityJson(c, o);
            out.push_back(o);
        }
        return ok(out);
    }
    if (path == "/tradeContractInfo/queryAllTradeContractInfoAndProductList") {
        std::string exchangeId;
        // The filter is optional: no body, or no exchangeId in it, lists the contracts of all
        // exchanges. An id that no exchange has gives an empty list, not an error.
        if (!r.body.empty()) {
            boost::system::error_code ec;
            json::value v = json::parse(r.body, ec);
            if (ec || !v.is_object()) return failure(400, "请求格式错误", 400);
            exchangeId = engineText(v.as_object(), "exchangeId");
        }
        for (const auto& c : reference_->contracts) {
            const Commodity& com = reference_->commodityOf(c);
            const Exchange* e = reference_->exchange(com.exchangeCode);
            if (!exchangeId.empty() && e->id != exchangeId) continue;
            json::object o{{"contractId", c.id},
                           {"contractCode", c.code},
                           {"contractName", c.name},
                           {"contractShowCode", c.code},
                           {"contractShortCode", c.code},
                           {"deliveryDate", c.deliveryDate},
                           {"isLimitPrice", 1},
                           {"isLimitPriceName", "是"},
                           {"isDel", 0},
                           {"isDelName", "否"},
                           {"isWhiteList", 0},
                           {"isWhiteListName", "否"},
                           {"isExponent", 0},
                           {"isMain", c.isMain}};
            commodityJson(com, o);
            out.push_back(o);
        }
        return ok(out);
    }
    return failure(404, "Not Found", 404);
}

// Needs no login. Three kinds of answer come in turn: the trading calendar, the intraday line of
// the shown trading day, and bars, first those of seconds or minutes, then those of days and
// longer. The query's contract is resolved in each branch because the parameter is systemName in
// some and code in others.
RestAnswer Engine::history(std::string_view path, const RecordedRequest& r) {
    if (r.method != "GET") return failure(405, "请求方法错误", 405);
    const auto q = query(r.target);
    const SysSeconds now = seconds();
    if (path == "/futures/base/product/calendar") {
        json::object calendar;
        const SysDays today = marketDay(now);
        for (const auto& com : reference_->commodities) {
            json::array list;
            SysDays d = today;
            // Goes back ten trading dates, then lists sixteen while stepping forward first. When
            // today is a trading date, that gives the nine before it, today and the six after it.
            for (int i = 0; i < 10; ++i) d = ReferenceData::previousTradingDate(d);
            for (int i = 0; i < 16; ++i) {
                d = ReferenceData::nextTradingDate(d);
                const TradingDay td = ReferenceData::tradingDay(com, d);
                json::array frames;
                for (const auto& [a, b] : td.periods)
                    frames.push_back(
                        {{"startDateTime", dateTimeText(a)}, {"endDateTime", dateTimeText(b)}});
                list.push_back({{"nowDate", dateText(d)},
                                {"startDateTime", dateTimeText(td.start())},
                                {"endDateTime", dateTimeText(td.end())},
                                {"frameList", frames}});
            }
            std::reverse(list.begin(), list.end());  // the newest day first
            calendar[com.code] = list;
        }
        return ok(calendar);
    }
    // A missing parameter and an unknown contract both give null, which the callers refuse.
    auto code = [&](const char* key) -> const Contract* {
        auto it = q.find(key);
        return it == q.end() ? nullptr : reference_->contract(it->second);
    };
    // tr carries the open interest and pslp the settlement price passed in as previous. The
    // average is turnover over volume; a bar without trades shows its close, which also avoids
    // dividing by zero. Day-like bars put the trading date in both date and time.
    auto barJson = [&](const Contract& c, const Bar& b, bool dayLike, double previous) {
        const Commodity& com = reference_->commodityOf(c);
        json::object o{
            {"openPrice", b.open},
            {"highPrice", b.high},
            {"lowPrice", b.low},
            {"closePrice", b.close},
            {"avgPrice", b.volume ? round4(b.turnoverPrice / double(b.volume)) : b.close},
            {"volume", b.volume},
            {"tr", b.openInterest},
            {"pslp", previous}};
        (void)com;
        if (dayLike) {
            o["date"] = dateText(b.tradingDate);
            o["time"] = dateText(b.tradingDate);
        } else {
            o["date"] = dateText(marketDay(b.start));
            o["time"] = dateTimeText(b.start);
        }
        return o;
    };
    if (path == "/futures/historyData/minData") {
        const Contract* c = code("systemName");
        if (!c) return failure(1, "合约不存在");
        const Commodity& com = reference_->commodityOf(*c);
        const SysDays date = ReferenceData::shownTradingDate(com, now);
        const TradingDay td = ReferenceData::tradingDay(com, date);
        const double previous = market_->settlement(*c, ReferenceData::previousTradingDate(date));
        json::array result;
        double turnover = 0;
        std::int64_t volume = 0;
        // The totals run across the day, so each minute shows the average of the day so far and
        // not its own. After 10 lots with a turnover of 35,000 and 30 with 105,600, the second
        // minute shows 140,600 / 40 = 3515, though its own average is 3520.
        for (const Bar& b : market_->intradayBars(*c, date, 60, now + std::chrono::seconds(1))) {
            turnover += b.turnoverPrice;
            volume += b.volume;
            json::object o = barJson(*c, b, false, previous);
            const std::string full = dateTimeText(b.start);
            // Replaces the full date and time set by barJson with hour and minute alone, such as
            // 09:31.
            o["time"] = full.substr(11, 5);
            o["avgPrice"] = volume ? round4(turnover / double(volume)) : b.close;
            result.push_back(o);
        }
        return ok(json::object{{"contractName", c->code},
                               {"tradeDate", dateText(date)},
                               {"localTime", dateTimeText(now)},
                               {"beginTime", dateTimeText(td.start())},
                               {"endTime", dateTimeText(td.end())},
                               {"timeList", com.timeListText()},
                               {"result", result}});
    }
    // A missing or malformed size gives 250; 0 is raised to 1 and 5000 cut to 2000. The upper
    // limit also bounds the work done below.
    const auto pageSize = std::clamp<std::int64_t>(queryInt(q, "pageSize").value_or(250), 1, 2000);
    auto endIt = q.find("endDate");
    if (path == "/futures/historyData/dailyMinuteKlines" ||
        path == "/futures/historyData/dailySecondKlines" ||
        path == "/futures/historyData/dailyMinuteKline") {
        const Contract* c = code("code");
        const auto size = queryInt(q, "minSize");
        // A missing end means now, while an end that cannot be read leaves this empty and is
        // refused.
        const auto end =
            endIt == q.end() ? std::optional<SysSeconds>(now) : parseDateTime(endIt->second);
        if (!c || !size || *size < 1 || !end) return failure(1, "请求参数错误");
        const bool seconds = path.ends_with("SecondKlines");
        // Bar length in seconds: a minSize of 15 means 900 on the minute paths and 15 on the
        // seconds path. A bar may span one day at most.
        const std::int64_t length = seconds ? *size : *size * 60;
        if (length > 24 * 3600) return failure(1, "请求参数错误");
        const Commodity& com = reference_->commodityOf(*c);
        // The bars that start at or before the end, each with what has traded in it so far.
        const SysSeconds until = now + std::chrono::seconds(1);
        std::vector<json::object> bars;
        // An end in the future is brought back to now, so the walk starts at the current trading
        // date and not on days without trades.
        SysDays date = ReferenceData::tradingDateAt(com, std::min(*end, now));
        // Walks back one trading date at a time and takes each day's bars from its last, so the
        // newest fill the page first. It stops at a full page, after 400 dates, or once the date
        // falls before 3 January 2025, whichever comes first.
        for (int days = 0; bars.size() < std::size_t(pageSize) && days < 400; ++days) {
            const double previous =
                market_->settlement(*c, ReferenceData::previousTradingDate(date));
            auto day = market_->intradayBars(*c, date, int(length), until);
            for (auto it = day.rbegin(); it != day.rend() && bars.size() < std::size_t(pageSize);
                 ++it) {
                if (it->start <= *end) bars.push_back(barJson(*c, *it, false, previous));
            }
            date = ReferenceData::previousTradingDate(date);
            if (date < SysDays(year(2025) / January / 3)) break;
        }
        // Gathered newest first, answered oldest first.
        std::reverse(bars.begin(), bars.end());
        json::array list(bars.begin(), bars.end());
        return ok(json::object{{"contractName", c->code}, {"dataList", list}});
    }
    // Day and longer periods.
    const Contract* c = code("systemName");
    // Only the first ten characters count, so an end given with a time of day still works as a
    // date.
    const auto endDay = endIt == q.end() ? std::optional<SysDays>(marketDay(now))
                                         : parseDate(endIt->second.substr(0, 10));
    if (!c || !endDay) return failure(1, "请求参数错误");
    std::int64_t group = 1;
    enum class Unit { day, week, month, season, year } unit = Unit::day;
    // The empty branch keeps plain days from falling through to the 404; they use the defaults of
    // one day a bar.
    if (path == "/futures/historyData/days") {
    } else if (path == "/futures/historyData/otherDays") {
        group = queryInt(q, "daySize").value_or(1);
    } else if (path == "/futures/historyData/weeks") {
        unit = Unit::week;
    } else if (path == "/futures/historyData/months") {
        unit = Unit::month;
    } else if (path == "/futures/historyData/otherMonths") {
        unit = Unit::month;
        group = queryInt(q, "monthSize").value_or(1);
    } else if (path == "/futures/historyData/seasons") {
        unit = Unit::season;
    } else if (path == "/futures/historyData/years") {
        unit = Unit::year;
    } else {
        return failure(404, "Not Found", 404);
    }
    // Checked before the product below: group divides in keyOf, so 0 must not get through, and 366
    // times 2000 stays small.
    if (group < 1 || group > 366) return failure(1, "请求参数错误");
    // Day groups fetch just enough: 250 bars of 5 days need 1250 daily bars. Longer units take
    // 5000, which is also the cap for days.
    const std::size_t span = unit == Unit::day ? std::size_t(group * pageSize) : 5000;
    const auto daily = market_->dailyBars(*c, *endDay, std::min<std::size_t>(span, 5000),
                                          now + std::chrono::seconds(1));
    // Neighbouring daily bars with equal keys are merged into one bar, so a key only has to differ
    // between groups that touch.
    auto keyOf = [&](std::size_t index, const Bar& b) -> std::int64_t {
        const year_month_day ymd(b.tradingDate);
        const std::int64_t months = std::int64_t(int(ymd.year())) * 12 + unsigned(ymd.month()) - 1;
        switch (unit) {
            case Unit::day:
                // Counted back from the newest bar, so the latest group is full and a short one
                // falls at the old end: seven days in threes give groups of 1, 3 and 3.
                return std::int64_t(daily.size() - 1 - index) / group;
            case Unit::week:
                // The Monday of the bar's week: a Wednesday is ISO day 3, so it moves back 3 days
                // and on 1.
                return (b.tradingDate - weekday(b.tradingDate).iso_encoding() * days(1) + days(1))
                    .time_since_epoch()
                    .count();
            case Unit::month:
                // Months are counted from year 0 with January as 0. June 2025 is 24305 and May
                // 24304; in pairs both give 12152 and are merged, while July starts the next pair.
                return months / group;
            case Unit::season:
                return months / 3;
            case Unit::year:
                return int(ymd.year());
        }
        return 0;
    };
    std::vector<json::object> bars;
    for (std::size_t i = 0; i < daily.size();) {
        const std::int64_t key = keyOf(i, daily[i]);
        // Starts as the group's first day, which supplies the open and the date. The loop widens
        // high and low, adds up volume and turnover, and leaves the close and open interest of the
        // last day.
        Bar merged = daily[i];
        std::size_t j = i + 1;
        for (; j < daily.size() && keyOf(j, daily[j]) == key; ++j) {
            merged.high = std::max(merged.high, daily[j].high);
            merged.low = std::min(merged.low, daily[j].low);
            merged.close = daily[j].close;
            merged.volume += daily[j].volume;
            merged.turnoverPrice += daily[j].turnoverPrice;
            merged.openInterest = daily[j].openInterest;
        }
        // The settlement before the group's first day, so a week's bar is compared with the end of
        // the week before.
        const double previous =
            market_->settlement(*c, ReferenceData::previousTradingDate(daily[i].tradingDate));
        if (unit != Unit::day || group > 1) merged.tradingDate = daily[i].tradingDate;
        bars.push_back(barJson(*c, merged, true, previous));
        i = j;
    }
    // Bars are in ascending order here, so the surplus is cut from the front and the newest stay.
    if (bars.size() > std::size_t(pageSize)) bars.erase(bars.begin(), bars.end() - pageSize);
    json::array list(bars.begin(), bars.end());
    return ok(json::object{{"contractName", c->code}, {"result", list}});
}

// Trade socket --------------------------------------------------------------------------------

std::vector<TradeMessage> Engine::trade(const TradeRequest& r, std::vector<Delivery>& deliveries) {
    // A frame passes the token check, the serial number check for orders, the action, the save,
    // and only then the routing of its pushes. Codes 2500, 2501 and 2502 open, cancel and close;
    // the list codes read the ledger as it stands.
    std::lock_guard lock(mutex_);
    const auto userId = accounts_.userOfToken(r.token, realNow());
    if (!userId) return {tradeAnswer(r, json::object(), -1, std::string(kExpired))};
    Ledger& l = *backOffice_->ledger(*userId);
    const SysSeconds now = seconds();
    const bool isOrder = r.code == "2500" || r.code == "2501" || r.code == "2502";
    const json::object empty;
    // Data that is not an object is read as an empty one, so its fields count as missing. empty is
    // a named object because data refers to it until the end.
    const json::object& data = r.data.is_object() ? r.data.as_object() : empty;
    if (isOrder) {
        if (r.serialNum.empty()) return {tradeAnswer(r, json::object(), 1, "缺少流水号")};
        if (r.serialNum.size() > kMaxSerialNum)
            return {tradeAnswer(r, json::object(), 1, "流水号过长（最多64个字符）")};
        // An order is carried out once, however often its frame arrives.
        const std::string key = *userId + "/" + r.serialNum;
        // The key holds the user and the serial number but not the code, so a cancel that reuses
        // an order's number gets the order's answer back and is not carried out. Users cannot meet
        // each other's numbers.
        if (auto it = answered_.byKey.find(key); it != answered_.byKey.end()) return it->second;
    }
    std::vector<Push> pushes;
    std::vector<TradeMessage> answer;
    auto list = [&](auto&& records) {
        std::vector<json::object> objects(records.begin(), records.end());
        return listAnswer(r, objects);
    };
    if (r.code == "2001") {
        answer = listAnswer(r, {backOffice_->accountJson(l, now)});
    } else if (r.code == "3000") {
        std::vector<json::object> v;
        for (const auto& o : l.orders) v.push_back(backOffice_->orderJson(l, o));
        answer = list(v);
    } else if (r.code == "3001") {
        std::vector<json::object> v;
        for (const auto& lot : l.lots) v.push_back(backOffice_->lotJson(l, lot, now));
        answer = list(v);
    } else if (r.code == "3002") {
        std::vector<json::object> v;
        for (const auto& d : l.deals) v.push_back(backOffice_->dealJson(l, d));
        answer = list(v);
    } else if (r.code == "3003") {
        std::vector<json::object> v;
        for (const auto& c : l.conditions) v.push_back(backOffice_->conditionJson(l, c));
        answer = list(v);
    } else if (r.code == "3004") {
        std::vector<json::object> v;
        for (const auto& s : l.stopLosses) v.push_back(backOffice_->stopLossJson(l, s));
        answer = list(v);
    } else if (r.code == "4000") {
        std::vector<json::object> v;
        for (const auto& m : l.messages) v.push_back(backOffice_->messageJson(l, m));
        answer = list(v);
    } else if (r.code == "2500") {
        OrderRequest o;
        o.contract = engineText(data, "contractId");
        const std::string dir = engineText(data, "direction"), type = engineText(data, "priceType");
        const auto offset = integer(data, "openOffset");
        const auto volume = integer(data, "volume");
        const auto price = decimalNumber(engineText(data, "price"));
        const bool priceOk = price.has_value();
        o.price = price.value_or(0);
        // Stop points that go with an opening order: ticks from each fill price.
        const auto withStops = data.contains("stopProfitLoss") ? integer(data, "stopProfitLoss")
                                                               : std::optional<std::int64_t>(0);
        const auto lossPoints = data.contains("stopLossPoint") ? integer(data, "stopLossPoint")
                                                               : std::optional<std::int64_t>(0);
        const auto profitPoints = data.contains("stopProfitPoint")
                                      ? integer(data, "stopProfitPoint")
                                      : std::optional<std::int64_t>(0);
        const auto points = [](const std::optional<std::int64_t>& p) {
            return p && *p >= 0 && *p <= 100000;
        };
        const bool stopsOk = withStops && (*withStops == 0 || *withStops == 1) &&
                             points(lossPoints) && points(profitPoints);
        // A market order may come without a price, which then counts as 0; a limit order may not.
        // The offset must be within 1 to 3 before it is cast to Offset below.
        if ((dir != "B" && dir != "S") || (type != "M" && type != "L") || !offset || *offset < 1 ||
            *offset > 3 || !volume || (type == "L" && !priceOk) || !stopsOk) {
            answer = {tradeAnswer(r, json::object(), 1, "委托参数错误")};
        } else {
            o.side = dir == "S" ? Side::sell : Side::buy;
            o.market = type == "M";
            o.offset = Offset(*offset);
            o.volume = *volume;
            o.serialNum = r.serialNum;
            // A follow-up needs the flag and at least one distance above 0; with both at 0 the
            // order goes in without stops.
            if (*withStops == 1 && (*lossPoints > 0 || *profitPoints > 0)) {
                FollowUp f;
                f.lossPoints = *lossPoints;
                f.profitPoints = *profitPoints;
                o.followUp = f;
            }
            const Outcome out = backOffice_->place(l, o, now, pushes);
            answer = {tradeAnswer(r, out.data, out.errorCode, out.message)};
        }
    } else if (r.code == "2501") {
        const auto* ids = data.if_contains("delegateIdList");
        std::vector<std::string> list;
        if (ids && ids->is_array()) {
            for (const auto& v : ids->as_array()) {
                if (v.is_string()) list.emplace_back(v.get_string());
            }
        }
        // Only text ids are collected, so a list of numbers counts as empty and is refused.
        if (list.empty()) {
            answer = {tradeAnswer(r, json::object(), 1, "撤单参数错误")};
        } else {
            const Outcome out = backOffice_->cancel(l, list, now, pushes);
            answer = {tradeAnswer(r, out.data, out.errorCode, out.message)};
        }
    } else if (r.code == "2502") {
        const std::string positionId = engineText(data, "positionId"),
                          type = engineText(data, "priceType");
        const auto volume = integer(data, "volume");
        const Lot* lot = nullptr;
        for (const auto& x : l.lots) {
            if (x.positionId == positionId) lot = &x;
        }
        const auto price = decimalNumber(engineText(data, "price"));
        const double p = price.value_or(0);
        if (!lot || !volume || (type != "M" && type != "L") || (type == "L" && !price)) {
            answer = {tradeAnswer(r, json::object(), 1, lot ? "平仓参数错误" : "持仓不存在")};
        } else {
            // What is needed from the lot is copied into the request first: place() works on the
            // same ledger, so the pointer should not be used after it.
            OrderRequest o;
            o.contract = lot->contractCode;
            // A position is closed by the opposite side: a bought lot is sold, a sold one bought
            // back.
            o.side = lot->side == Side::buy ? Side::sell : Side::buy;
            o.offset = Offset::close;
            o.market = type == "M";
            o.price = p;
            o.volume = *volume;
            o.positionId = positionId;
            o.serialNum = r.serialNum;
            const Outcome out = backOffice_->place(l, o, now, pushes);
            answer = {tradeAnswer(r, out.data, out.errorCode, out.message)};
        }
    } else {
        answer = {tradeAnswer(r, json::object(), 1, "未知操作")};
    }
    if (!pushes.empty()) ++revision_;
    // Comes before remember(), so an order that could not be saved leaves no kept answer, and the
    // same serial number may be tried again. Its pushes are not routed either.
    if (!persist()) return {tradeAnswer(r, json::object(), 1, std::string(kNotSaved))};
    // Refusals from the back office and from the parameter checks are kept too: sending the same
    // number again repeats the refusal, so a corrected order needs a new one.
    if (isOrder) remember(*userId + "/" + r.serialNum, answer);
    auto routed = route(std::move(pushes));
    deliveries.insert(deliveries.end(), routed.begin(), routed.end());
    return answer;
}

void Engine::remember(std::string key, std::vector<TradeMessage> answer) {
    // The key counts twice because it is stored twice, in the map and in the queue of ages.
    std::size_t size = key.size() * 2;
    for (const auto& m : answer)
        size += m.serialNum.size() + m.message.size() + json::serialize(m.data).size();
    answered_.bytes += size;
    // Copies the key, so it has to come before the map takes it by move.
    answered_.order.emplace_back(key, size);
    answered_.byKey[std::move(key)] = std::move(answer);
    // The front is the oldest. Once an answer is dropped, a frame with its serial number is
    // treated as new. An answer too large on its own is dropped as well, which leaves the queue
    // empty and the count at 0, so the loop ends.
    while (answered_.order.size() > kMaxAnswered || answered_.bytes > kMaxAnsweredBytes) {
        answered_.bytes -= answered_.order.front().second;
        answered_.byKey.erase(answered_.order.front().first);
        answered_.order.pop_front();
    }
}

std::string formatServerTime(TimePoint t) {
    // "yyyy-MM-dd HH:mm:ss:SSS", as the time servers write it.
    std::string s = timeText(t);
    // The date and time up to the seconds fill indexes 0 to 18, so 19 is the separator in front of
    // the milliseconds.
    s[19] = ':';
    return s;
}

}  // namespace broker
