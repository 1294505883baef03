// The catalogue reader's finding of DEVICE.DOC, checked in scratch directories: what
// catalogue_open finds among the files of a directory.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace catalogue_check {

// The first line of the catalogue that catalogue_open finds in the current directory, or
// "<missing>".
std::string first_catalogue_line();

// Files by name, and the first line of the catalogue that catalogue_open finds among them.
struct named_file {
    const char* name;
    const char* bytes;
};
struct catalogue_name_case {
    const char* what;
    std::vector<named_file> files;
    const char* first_line;  // or "<missing>"
};
// Writes each case's files into a fresh directory and checks what catalogue_open finds there.
void expect_catalogue_found(std::initializer_list<catalogue_name_case> cases);

}  // namespace catalogue_check
