/*
 * Decides which connections the broker keeps, working on one map of held connections keyed by id,
 * where a lower id counts as older. take admits a connection and may push out ones without a
 * login; carries and askedForQuote record what it turned out to be, and each may let a login claim
 * market sockets from the same address; sweep later drops those that ran out of time. Closers of
 * dropped connections are handed back, not called here. What counts as a login's own is worked out
 * afresh through the live check, so a login that ends loses its protection with no update to the
 * map.
 */
#include "broker/connection_bounds.h"

#include <algorithm>
#include <utility>

namespace broker {

ConnectionLimits ConnectionBounds::limitsFor(std::size_t files, bool bounded,
                                             std::size_t perAddress, std::size_t withoutLogin,
                                             std::chrono::steady_clock::duration loginWithin,
                                             std::size_t loginFree) {
    // With 1024 files the reserve is 64 and most is 960; with 100 files it is 25 and most is 75.
    ConnectionLimits l;
    // A reserve of files (a quarter, 64 at most) is never used for connections: the process's
    // libraries, its log and the state file need some, and so do the sanitizers' checks.
    l.most = files - std::min<std::size_t>(files / 4, 64);
    l.bounded = bounded;
    l.withoutLogin = std::max<std::size_t>(1, std::min(withoutLogin, l.most / 2));
    // Comes after withoutLogin because it is cut to that already reduced value: one address can
    // never be allowed more than all addresses together.
    l.perAddress = std::max<std::size_t>(1, std::min(perAddress, l.withoutLogin));
    l.loginWithin = loginWithin;
    l.loginFree = loginFree;
    return l;
}

ConnectionBounds::ConnectionBounds(ConnectionLimits limits, HeldWith heldWith)
    : limits_(limits), heldWith_(std::move(heldWith)) {
    // Calling an empty std::function throws, so a default is put in. The shared_ptr keeps the
    // lambda copyable, as std::function requires, and one PeerProcesses serves all calls.
    if (!heldWith_) {
        heldWith_ = [peers = std::make_shared<PeerProcesses>()](
                        const std::vector<ConnectionEnds>& carriers,
                        const std::vector<ConnectionEnds>& sockets) {
            return peers->heldWith(carriers, sockets);
        };
    }
}

std::set<std::size_t> ConnectionBounds::own(const Live& live) const {
    std::set<std::size_t> out;
    std::map<std::pair<std::string, Link>, std::size_t> counted;
    for (const auto& [id, h] : held_) {
        // Decided before any counting, so an upload does not use up one of its login's request
        // places.
        if (h.uploading) {
            out.insert(out.end(), id);
            continue;
        }
        if (h.login.empty() || !live(h.login)) continue;
        const std::size_t most = h.kind == Link::market  ? kLoginMarketLinks
                                 : h.kind == Link::trade ? kLoginTradeLinks
                                                         : kLoginRequests;
        // Ids come in ascending order, so the oldest fill the count: of one login's five HTTP
        // connections, the fifth is left out. It also makes the end of the set the right insertion
        // hint.
        if (++counted[{h.login, h.kind}] <= most) out.insert(out.end(), id);
    }
    return out;
}

ConnectionBounds::Taken ConnectionBounds::take(std::size_t id, const ConnectionEnds& ends,
                                               Closer close, Clock::time_point now,
                                               const Live& live, std::vector<Closer>& closed,
                                               bool& bounded) {
    const std::string& peer = ends.peer;
    if (limits_.bounded) {
        // Worked out once: the erasures below only touch connections outside this set, so it stays
        // right throughout.
        const auto mine = own(live);
        // Closes the oldest connections without a login (of `peer` alone, or of any address)
        // while `over` says they are too many: those that never asked for a quote first.
        const auto makeRoom = [&](bool samePeer, auto over) {
            std::size_t n = 0;
            for (const auto& [other, h] : held_) {
                if (!mine.contains(other) && (!samePeer || h.peer == peer)) ++n;
            }
            while (n > 0 && over(n)) {
                // The first candidate that never asked for a quote wins; failing that, the first
                // candidate seen, which is the oldest. As n > 0, there is always one to find.
                auto victim = held_.end();
                for (auto it = held_.begin(); it != held_.end(); ++it) {
                    if (mine.contains(it->first) || (samePeer && it->second.peer != peer)) continue;
                    if (!it->second.askedForQuote) {
                        victim = it;
                        break;
                    }
                    if (victim == held_.end()) victim = it;
                }
                if (victim->second.close) closed.push_back(std::move(victim->second.close));
                held_.erase(victim);
                bounded = true;
                --n;
            }
        };
        // The newcomer is not in the map yet, hence >=: with a limit of 3 and three held, one goes
        // and the newcomer makes three again.
        makeRoom(true, [&](std::size_t n) { return n >= limits_.perAddress; });
        makeRoom(false, [&](std::size_t n) { return n >= limits_.withoutLogin; });
        // Every place taken: one without a login makes room, so that a login's new connection
        // gets in while there is any.
        makeRoom(false, [&](std::size_t) { return held_.size() >= limits_.most; });
    }
    // Reached with the map still full when unbounded, or when only logins' own connections and
    // uploads are left.
    if (held_.size() >= limits_.most) return Taken::full;
    held_[id] = {ends, peer, now, Link::http, {}, false, 0, false, std::move(close)};
    return Taken::yes;
}

// An id that take or sweep has already dropped is simply not found.
void ConnectionBounds::release(std::size_t id) {
    held_.erase(id);
}

void ConnectionBounds::became(std::size_t id, Link kind, Closer close) {
    if (auto it = held_.find(id); it != held_.end()) {
        it->second.kind = kind;
        it->second.close = std::move(close);
    }
}

void ConnectionBounds::carries(std::size_t id, const std::string& login, const Live& live) {
    const auto it = held_.find(id);
    if (it == held_.end() || login.empty()) return;
    it->second.login = login;
    adoptLinks(it->second.peer, live);
}

// Only the first request sets askedAt. carries makes the same adoptLinks call, so the token and
// the quote request may come in either order.
void ConnectionBounds::askedForQuote(std::size_t id, const Live& live) {
    const auto it = held_.find(id);
    if (it == held_.end() || it->second.askedForQuote) return;
    it->second.askedForQuote = true;
    it->second.askedAt = ++quoteRequests_;
    adoptLinks(it->second.peer, live);
}

void ConnectionBounds::setUploading(std::size_t id, bool uploading) {
    if (auto it = held_.find(id); it != held_.end()) it->second.uploading = uploading;
}

void ConnectionBounds::adoptLinks(const std::string& peer, const Live& live) {
    // A login's links count only against the bounds.
    if (!limits_.bounded) return;
    std::set<std::string> logins;  // live, with a connection from `peer`
    for (const auto& [id, h] : held_) {
        if (h.peer == peer && !h.login.empty() && live(h.login)) logins.insert(h.login);
    }
    if (logins.empty()) return;
    // The sockets free to take, the latest to ask for a quote first.
    std::vector<Held*> free;
    // These pointers into the map stay valid because nothing is inserted or erased before the
    // function returns.
    for (auto& [id, h] : held_) {
        if (h.kind == Link::market && h.peer == peer && h.askedForQuote &&
            (h.login.empty() || !live(h.login)))
            free.push_back(&h);
    }
    std::sort(free.begin(), free.end(),
              [](const Held* a, const Held* b) { return a->askedAt > b->askedAt; });
    for (const auto& login : logins) {
        // Removes the sockets that the previous login in this loop has just taken.
        std::erase_if(free, [&](const Held* h) { return !h->login.empty() && live(h->login); });
        if (free.empty()) return;
        // Its links so far, and the connections that carry its token: who used the token.
        std::size_t links = 0;
        std::vector<ConnectionEnds> carriers;
        for (const auto& [id, h] : held_) {
            if (h.login != login) continue;
            if (h.kind == Link::market)
                ++links;
            else
                carriers.push_back(h.ends);
        }
        if (links >= kLoginMarketLinks || carriers.empty()) continue;
        std::vector<ConnectionEnds> sockets;
        for (const Held* h : free) sockets.push_back(h->ends);
        // The answer goes by position: kin[i] speaks of free[i], so both lists must keep the same
        // order.
        const auto kin = heldWith_(carriers, sockets);
        for (std::size_t i = 0; i < free.size() && i < kin.size() && links < kLoginMarketLinks;
             ++i) {
            if (!kin[i]) continue;
            free[i]->login = login;
            ++links;
        }
    }
}

std::vector<ConnectionBounds::Closer> ConnectionBounds::sweep(Clock::time_point now,
                                                              const Live& live) {
    std::vector<Closer> late;
    if (!limits_.bounded) return late;
    const auto mine = own(live);
    std::map<std::string, std::size_t> kept;  // per address, oldest first
    for (auto it = held_.begin(); it != held_.end();) {
        const auto& h = it->second;
        // The count comes last so that only connections already out of time use up the free
        // places. With loginFree 2 and late ids 4, 7 and 9 at one address, only 9 is closed.
        if (mine.contains(it->first) || (h.kind == Link::market && h.askedForQuote) ||
            now - h.since < limits_.loginWithin || ++kept[h.peer] <= limits_.loginFree) {
            ++it;
            continue;
        }
        // Moved through the iterator, since h is const and moving from it would copy.
        if (h.close) late.push_back(std::move(it->second.close));
        it = held_.erase(it);
    }
    return late;
}

}  // namespace broker
