// The pass-over on several cores: the rest of a large catalogue file split into segments that
// workers read at their offsets into blocks of their own, each looking for its first line where
// the one-core pass-over would stop; the first such line in file order ends the pass-over there,
// and the reading goes on from it as it would after the one-core pass-over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device_index/reader/catalogue.h"
#include "device_index/reader/pass_look.h"

// Whether the rest of fp's file is large enough for workers to pay (and fp is a regular file
// opened by path, with the processors for them).
bool parallel_pass_pays(const catalogue_stream* fp);

// Passes fp over the rest of its file on several cores, from where it stands (the start of a
// piece, and for the search a place between records): to the start of the first piece the query
// stops at, or for the search to the last sure record end before it or the start of the first
// piece with the header mark, whichever is later; to where the file ended when the query stops
// nowhere. A read error, or a file that ended early, is where the pass-over stops:
// the reading takes it on from the line before and meets it as it would have. Returns true when
// fp moved. Every worker has ended when it returns.
template <pass_query Query>
bool parallel_pass(catalogue_stream* fp, const Query& query);
extern template bool parallel_pass(catalogue_stream* fp, const lookup_query& query);
extern template bool parallel_pass(catalogue_stream* fp, const search_query& query);
