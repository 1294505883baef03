// The pass-over on several cores: the rest of a large catalogue file cut into segments that
// workers read into blocks of their own; the first stop in file order ends the pass-over there.
#pragma once

#include "device_index/reader/catalogue.h"
#include "device_index/reader/pass_look.h"

// Whether workers pay for the rest of fp's file: opened by path, large, with the processors.
bool parallel_pass_pays(const catalogue_stream* fp);

// Moves fp, at a piece start between records, to where the one-core pass-over over the rest of
// the file would (pass_end of the first stop; a read error or early end is a stop, which the
// reading then meets); true when fp moved, with every worker ended.
template <pass_query Query>
bool parallel_pass(catalogue_stream* fp, const Query& query);
