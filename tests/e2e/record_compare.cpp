/*
 * Checks a flight record CSV against a reference CSV. Rows splits both texts into fields, and
 * LimitOf gives each header column a numeric tolerance from kTolerances, or marks it as text.
 * CompareRecord then walks the reference rows in order and looks forward through the record for
 * each row's time. It returns the first mismatch as a message, or "" when every row matches.
 */
#include "record_compare.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace e2e {

namespace {

// A flight that stays within these has not moved: far below what a change of guidance, staging or
// physics makes, far above the last printed digit.
const ColumnTolerance kTolerances[] = {
    {"altitude (m)", 1.0},           // m
    {"longitude (deg)", 1e-5},       // deg, about a metre
    {"latitude (deg)", 1e-5},        // deg
    {"speed (m/s)", 0.01},           // m/s
    {"groundspeed (m/s)", 0.01},     // m/s
    {"vertical_speed (m/s)", 0.01},  // m/s
    {"mass (kg)", 0.1},              // kg
    {"main_level (0..1)", 1e-3},     // fraction of full thrust
};

using Row = std::vector<std::string>;

// Strips a trailing CR and skips blank lines. Any non-blank line yields at least one field.
std::vector<Row> Rows(const std::string &csv) {
    std::vector<Row> rows;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        Row row;
        std::istringstream fields(line);
        std::string f;
        while (std::getline(fields, f, ',')) row.push_back(f);
        // getline drops a trailing empty field, so "a,b," would give two fields. This line
        // restores the third, empty one.
        if (line.back() == ',') row.emplace_back();
        rows.push_back(row);
    }
    return rows;
}

// The number must fill the whole string and be finite. For example, " 3" and "0.5s" fail, and
// "nan" parses but is rejected by isfinite.
bool Number(const std::string &s, double &d) {
    const char *end = s.data() + s.size();
    const std::from_chars_result r = std::from_chars(s.data(), end, d);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(d);
}

// The tolerance of a column; negative for a column that must match as text.
double LimitOf(const std::string &column) {
    for (const ColumnTolerance &t : kTolerances)
        if (column == t.column) return t.limit;
    return -1;
}

std::string Join(const Row &row) {
    std::string s;
    for (size_t i = 0; i < row.size(); ++i) s += (i ? "," : "") + row[i];
    return s;
}

}  // namespace

std::string CompareRecord(const std::string &reference, const std::string &record) {
    const std::vector<Row> ref = Rows(reference), rec = Rows(record);
    if (ref.empty()) return "the reference is empty";
    if (rec.empty()) return "the record is empty";
    const Row &header = ref[0];
    // The headers must match exactly, field for field, including column order.
    if (rec[0] != header) return "header \"" + Join(rec[0]) + "\", reference \"" + Join(header) + "\"";
    if (header.empty() || header[0] != "time (s)") return "the first column is not the time";
    std::vector<double> limits;
    for (const std::string &column : header) limits.push_back(LimitOf(column));

    size_t r = 1;
    for (size_t i = 1; i < ref.size(); ++i) {
        const Row &want = ref[i];
        if (want.size() != header.size())
            return "reference row \"" + Join(want) + "\": wrong number of fields";
        while (r < rec.size() && rec[r][0] != want[0]) ++r;
        if (r == rec.size()) return "no row at time " + want[0] + " in the record";
        const Row &got = rec[r];
        if (got.size() != header.size()) return "row \"" + Join(got) + "\": wrong number of fields";
        // Column 0, the time, already matched as text in the search above.
        for (size_t c = 1; c < header.size(); ++c) {
            const std::string at =
                "time " + want[0] + ", " + header[c] + ": " + got[c] + ", reference " + want[c];
            if (limits[c] < 0) {
                if (got[c] != want[c]) return at;
                continue;
            }
            double a = 0, b = 0;
            if (!Number(got[c], a) || !Number(want[c], b)) return at + " (not a number)";
            // For example, altitude has a limit of 1.0, so 1200.000 against 1198.900 differs by
            // 1.1 and fails.
            if (std::fabs(a - b) > limits[c]) return at;
        }
    }
    return "";
}

}  // namespace e2e
