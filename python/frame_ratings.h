#pragma once

#include <pybind11/pybind11.h>

#include "frontend/ratings/ratings_options.h"

// rara.ratings and rara.price_fixtures: the fit of rara-cli ratings over a
// frame of results, as the dict --format json prints, and a frame of
// fixtures priced from it with the columns rara-cli ratings --fixtures
// writes. The frames' cells are read as convert_frame reads them
// (frame_cells.h), so a goals column of floats reads 2.0 as "2". Raises
// ValueError with rara-cli's message for a missing column, a bad result
// (naming its row, from 1, and column) or a group that cannot be fitted.
pybind11::object RatingsFrame(pybind11::handle results, const RatingsRequest& request);
pybind11::object PriceFixturesFrame(pybind11::handle results, pybind11::handle fixtures,
                                    const RatingsRequest& request);
