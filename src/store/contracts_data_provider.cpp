/*
 * Downloads the code table in a chain of requests and writes it to the database in one go.
 * updateAll opens a Run, then fetchCommodities, fetchNextContracts and write follow, each started
 * by the answer to the step before; an error in an answer skips the rest and goes to finish.
 * Decoding and writing happen on worker_, and each result is posted back to the main loop, where
 * the Run is read and changed. finish closes the Run and informs everyone who joined it.
 */
#include "store/contracts_data_provider.h"

#include <charconv>

#include "log/log.h"
#include "net/api.h"
#include "net/net_errors.h"
#include "net/response.h"
#include "net/service_links.h"

namespace fc {

namespace {

constexpr std::string_view kDefaultLoadingKey = "";

void imageToast(const std::string& text, const std::string& image) {
    presenter().imageToast(text, image);
}

// The lenient envelope reads a "data" it cannot decode as none; for the code table that is a
// broken answer, not an empty one.
bool dataOfWrongKind(const HttpResponse& response) {
    if (!response) return false;
    auto envelope = detail::parseEnvelopeObject(response->body);
    if (!envelope || !envelope->is_object()) return false;
    const auto* data = envelope->as_object().if_contains("data");
    // A missing or null "data" is a legitimate answer without content; only a value that is
    // present can be of the wrong kind.
    return data && !data->is_null();
}

}  // namespace

std::optional<Error> envelopeFailure(const std::optional<std::string>& code, std::int64_t errorCode,
                                     const std::string& message) {
    // A non-zero errorCode wins over the code text. Otherwise the whole text must be a number:
    // "500" gives 500, while "12a" or a number too large for 64 bits gives -1 and so still counts
    // as a failure. "0", an empty text and no code at all mean success.
    std::int64_t number = errorCode;
    if (number == 0 && code && !code->empty()) {
        std::int64_t parsed = 0;
        const char* end = code->data() + code->size();
        auto [ptr, ec] = std::from_chars(code->data(), end, parsed);
        number = (ec == std::errc() && ptr == end) ? parsed : -1;
    }
    if (number == 0) return std::nullopt;
    return serverError(number, message.empty() ? "码表更新失败" : message);
}

std::shared_ptr<ContractsDataProvider> ContractsDataProvider::create(DB& db,
                                                                     platform::MainLoop& loop) {
    return std::make_shared<ContractsDataProvider>(db, loop);
}

ContractsDataProvider::ContractsDataProvider(DB& db, platform::MainLoop& loop)
    : db_(db), loop_(loop) {}

void ContractsDataProvider::update(bool silent, Completion completion, Progress progress) {
    if (!silent) presenter().showLoading(std::string(), std::string(kDefaultLoadingKey));
    updateAll(std::move(progress), silent, std::move(completion));
}

void ContractsDataProvider::updateAll(Progress progress, bool silent, Completion completion) {
    if (running_) {
        // One update at a time: this caller shares the running one's result.
        if (progress) running_->progress.push_back(std::move(progress));
        if (completion) running_->completions.push_back(std::move(completion));
        // The run stays silent only if each caller asked for silence, so one caller who wants the
        // success toast gets it. A caller who joins late hears only the progress steps still to
        // come.
        running_->silent = running_->silent && silent;
        return;
    }
    running_ = Run{};  // not emplace(): clang 14 cannot default-construct a nested struct here
    if (progress) running_->progress.push_back(std::move(progress));
    if (completion) running_->completions.push_back(std::move(completion));
    running_->silent = silent;

    step("正在加载交易所列表", "加载交易所列表");
    request<std::vector<ExchangeModel>>(
        API::exchanges, std::nullopt,
        [this](Result<std::optional<std::vector<ExchangeModel>>> answer) {
            if (!answer) return finish(answer.error());
            // An answer without data leaves this unset, which is different from an empty list:
            // fetchNextContracts then asks for no contracts and write leaves the exchange and
            // contract tables alone.
            running_->exchanges = std::move(*answer);
            fetchCommodities();
        });
}

void ContractsDataProvider::step(const std::string& text, const std::string& logLine) {
    for (const auto& p : running_->progress) p(text);
    Log::info(logLine);
}

void ContractsDataProvider::fetchCommodities() {
    step("正在加载品种列表", "加载品种列表");
    request<std::vector<CommodityModel>>(
        API::commodities, std::nullopt,
        [this](Result<std::optional<std::vector<CommodityModel>>> answer) {
            if (!answer) return finish(answer.error());
            running_->commodities = std::move(*answer);
            step("正在加载合约...", "开始加载合约");
            fetchNextContracts();
        });
}

void ContractsDataProvider::fetchNextContracts() {
    const auto& exchanges = running_->exchanges;
    if (!exchanges || running_->nextExchange >= exchanges->size()) return write();
    // The index moves on before the request is sent, so the answer's call to this method takes the
    // next exchange. With two exchanges, indexes 0 and 1 are requested and the third call finds 2
    // and goes on to write.
    const std::string exchangeId = (*exchanges)[running_->nextExchange++].exchangeId;
    Log::info("加载 " + exchangeId + " 合约列表");
    request<std::vector<ContractModel>>(
        API::contracts, boost::json::object{{"exchangeId", exchangeId}},
        [this](Result<std::optional<std::vector<ContractModel>>> answer) {
            if (!answer) return finish(answer.error());
            // An answer without data is no error; the exchange just adds nothing to the contracts
            // that will be written.
            if (*answer) running_->contracts.push_back(std::move(**answer));
            fetchNextContracts();
        });
}

void ContractsDataProvider::write() {
    // The tables are written off the loop in one transaction; main-loop statements wait for it
    // rather than landing inside it.
    auto exchanges = std::move(running_->exchanges);
    auto commodities = std::move(running_->commodities);
    auto perExchange = std::move(running_->contracts);
    std::weak_ptr<ContractsDataProvider> weak = weak_from_this();
    worker_.run([this, weak, exchanges = std::move(exchanges), commodities = std::move(commodities),
                 perExchange = std::move(perExchange)]() mutable {
        std::size_t count = 0;
        for (const auto& list : perExchange) count += list.size();
        std::vector<ContractModel> contracts;
        contracts.reserve(count);
        for (auto& list : perExchange)
            contracts.insert(contracts.end(), std::make_move_iterator(list.begin()),
                             std::make_move_iterator(list.end()));
        std::optional<Error> failure;
        if (db_.isOpen()) {
            auto r = db_.transaction([&](db::Connection& conn) -> Result<void> {
                if (exchanges) {
                    if (auto w = ExchangeModel::replaceRows(conn, *exchanges); !w) return w;
                    // Without an exchanges list there is nothing to ask contracts for: the
                    // stored contracts stay.
                    if (auto w = ContractModel::replaceRows(conn, contracts); !w) return w;
                    // The look-up by code is ready before the main loop needs it.
                    ContractModel::keepIndexByCode(conn);
                }
                // Commodities are handled apart from exchanges: without a list of their own the
                // stored ones stay, even if the other two tables are replaced.
                if (commodities) {
                    if (auto w = CommodityModel::replaceRows(conn, *commodities); !w) return w;
                }
                return {};
            });
            if (!r) {
                Log::dbError(r.error());
                failure = r.error();
            }
        }
        // finish changes running_ and calls the callers' completions, so it has to run on the main
        // loop. If the provider is gone by then, nothing is reported.
        loop_.post([weak, failure] {
            if (auto self = weak.lock()) self->finish(failure);
        });
    });
}

void ContractsDataProvider::finish(const std::optional<Error>& error) {
    // The Run is taken out and running_ cleared before any callback. A completion may therefore
    // start another update, which opens its own Run instead of joining the one that just ended.
    Run run = std::move(*running_);
    running_.reset();
    // Silence holds back only the success toast; an error is shown in either case.
    if (error) {
        imageToast(error->description(), "i.hud.error");
    } else if (!run.silent) {
        imageToast("码表更新完成", "i.hud.success");
    }
    for (const auto& completion : run.completions) {
        completion(error ? Result<void>(*error) : Result<void>());
    }
}

// The answer travels from the HTTP callback to the worker for decoding and then to the main loop,
// where `then` runs. The callers' `then` captures a plain this, so it is called only after the
// weak pointer shows that the provider still exists.
template <class T>
void ContractsDataProvider::request(API api, Parameters parameters,
                                    std::function<void(Result<std::optional<T>>)> then) {
    std::weak_ptr<ContractsDataProvider> weak = weak_from_this();
    HttpRequest r;
    r.url = urlText(api);
    r.method = HttpMethod::post;
    r.parameters = std::move(parameters);
    r.encoding = ParameterEncoding::json;
    r.timeout = Http::kRequestTimeout;
    // Unwrapping and decoding thousands of records would stall the loop: both run on the worker.
    r.wrappedBody = true;
    Http::send(r, [this, weak, then = std::move(then)](HttpResponse response) mutable {
        if (!weak.lock()) return;
        worker_.run([this, weak, response = std::move(response), then = std::move(then)]() mutable {
            // The unwrapped text replaces the received body because both decodeResponse and
            // dataOfWrongKind read it from there.
            if (response)
                response->body = MyDataPreprocessor::preprocess(std::move(response->body));
            auto envelope = decodeResponse<T>(response);
            // The order of the checks decides which error is shown: a failed decode first, then
            // the failure the server reports, then data of the wrong kind. With code "0", a "data"
            // that is a plain text where a list is expected is an error, while no "data" gives a
            // success holding no value.
            Result<std::optional<T>> result = std::optional<T>();
            if (!envelope) {
                result = envelope.error();
            } else if (auto failure = envelopeFailure(envelope->code, envelope->errorCode,
                                                      envelope->message)) {
                result = *failure;
            } else if (!envelope->data && dataOfWrongKind(response)) {
                result = serverError(-1, "码表数据格式错误");
            } else {
                result = std::move(envelope->data);
            }
            loop_.post([weak, then = std::move(then), result = std::move(result)]() mutable {
                if (weak.lock()) then(std::move(result));
            });
        });
    });
}

std::vector<std::shared_ptr<const ContractModel>> ContractsDataProvider::contractsOfExchange(
    const std::shared_ptr<const ExchangeModel>& entry) const {
    // A null entry is answered like the watchlist entry, with no contracts.
    if (!entry || entry == ExchangeModel::watchlist()) return {};
    // Both main entries span the exchanges, so they filter on isMain and ignore the entry's
    // exchange id.
    if (entry == ExchangeModel::mainContracts() || entry == ExchangeModel::mainSeries()) {
        return ContractModel::query(db::Filter("isMain", true), db_);
    }
    return ContractModel::query(db::Filter("exchangeId", entry->exchangeId), db_);
}

}  // namespace fc
