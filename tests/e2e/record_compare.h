// Flight records (the runner's --record CSV) compared against a reference within stated tolerances.
#pragma once

#include <string>

namespace e2e {

// Largest difference a column may show; columns without one must match as text.
struct ColumnTolerance {
    const char *column;
    double limit;  // in the column's unit
};

// "" when the headers match and every row of the reference has a row of the same time in the record,
// with the same texts and numbers within tolerance; else the first difference. The reference may
// hold fewer rows than the record (a thinned record); a record that ends early differs.
std::string CompareRecord(const std::string &reference, const std::string &record);

}  // namespace e2e
