// What catalogue_open finds, read back as the first line of the catalogue.
#include "tests/support/catalogue_check.h"

#include <gtest/gtest.h>

#include "device_index/reader/catalogue.h"
#include "tests/support/work_dir.h"

namespace catalogue_check {

// Opens the catalogue in the current directory and returns its first line or a marker, which the
// table check compares case by case.
std::string first_catalogue_line() {
    catalogue_stream fp;
    if (!catalogue_open(&fp)) return "<missing>";
    char buffer[100];
    return catalogue_gets(buffer, 100, &fp) ? buffer : "<empty>";
}

void expect_catalogue_found(std::initializer_list<catalogue_name_case> cases) {
    for (const catalogue_name_case& c : cases) {
        // Made inside the loop, so files of one case cannot be found by the next.
        work_dir::scoped_dir dir;
        for (const named_file& f : c.files) dir.write(f.name, f.bytes);
        EXPECT_EQ(first_catalogue_line(), c.first_line) << c.what;
    }
}

}  // namespace catalogue_check
