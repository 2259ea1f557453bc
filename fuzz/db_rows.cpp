// Rows of the reference tables as the row codec reads them, whatever the database file holds:
// a table with the record's columns but no declared types, filled with values of any storage
// class (NULL, integer, real, text of any bytes, blob), read back as records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/db.h"
#include "db/row_codec.h"
#include "db/table_schema.h"
#include "fuzz_support.h"
#include "model/commodity_model.h"
#include "model/contract_model.h"
#include "model/exchange_model.h"
#include "model/watchlist_model.h"

namespace {

template <class T>
void readRows(fc::DB& db, fc::fuzz::ByteReader& in) {
    using namespace fc;
    const auto columns = db::RowCodec<T>::columns();
    // Sometimes a column is missing, so that the codec meets a result without it.
    const std::size_t dropped = in.byte() % (columns.size() + 4);
    std::string create = "CREATE TABLE \"t\" (";
    std::string insert = "INSERT INTO \"t\" VALUES (";
    std::size_t count = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i == dropped) continue;
        create += (count ? ", " : "") + db::quoteIdentifier(columns[i].name);
        ++count;
    }
    create += ")";
    if (!db.execute("DROP TABLE IF EXISTS \"t\"") || !db.execute(create)) return;
    const std::size_t rows = 1 + in.byte() % 3;
    for (std::size_t r = 0; r < rows && !in.empty(); ++r) {
        std::string sql = insert;
        std::vector<db::SqlValue> values;
        for (std::size_t c = 0; c < count; ++c) {
            sql += c ? ", " : "";
            switch (in.byte() % 5) {
                case 0:
                    sql += "NULL";
                    break;
                case 1:
                    sql += "?";
                    values.emplace_back(in.int64());
                    break;
                case 2:
                    sql += "?";
                    values.emplace_back(in.real());
                    break;
                case 3:
                    sql += "?";
                    values.emplace_back(in.line(64));
                    break;
                default:
                    sql += "CAST(? AS BLOB)";
                    values.emplace_back(in.line(64));
                    break;
            }
        }
        sql += ")";
        db.execute(sql, values);
    }
    for (const auto& record : db.rows<T>("SELECT * FROM \"t\"")) {
        fuzz::checkRoundTrip(record);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fc;
    static DB db(":memory:");
    fuzz::ByteReader in(data, size);
    switch (in.byte() % 4) {
        case 0:
            readRows<ContractModel>(db, in);
            break;
        case 1:
            readRows<CommodityModel>(db, in);
            break;
        case 2:
            readRows<ExchangeModel>(db, in);
            break;
        default:
            readRows<WatchlistModel>(db, in);
            break;
    }
    return 0;
}
