#include "db/connection.h"

namespace fc::db {

Error Connection::errorOf(const SQLite::Exception& e) {
    return Error{std::string(kSQLiteErrorDomain), e.getExtendedErrorCode(), e.what()};
}

SQLite::Statement Connection::prepare(std::string_view sql, const std::vector<SqlValue>& values) {
    SQLite::Statement s(db_, std::string(sql));
    int index = 1;
    for (const auto& v : values) {
        std::visit(
            [&](const auto& x) {
                using X = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<X, std::nullptr_t>) {
                    s.bind(index);
                } else {
                    s.bind(index, x);
                }
            },
            v.get());
        ++index;
    }
    return s;
}

Result<void> Connection::execute(std::string_view sql, const std::vector<SqlValue>& values) {
    return guarded([&]() -> Result<void> {
        prepare(sql, values).exec();
        return {};
    });
}

Result<std::int64_t> Connection::scalar(std::string_view sql, const std::vector<SqlValue>& values) {
    return guarded([&]() -> Result<std::int64_t> {
        auto s = prepare(sql, values);
        if (!s.executeStep()) return std::int64_t{0};
        return s.getColumn(0).getInt64();
    });
}

}  // namespace fc::db
