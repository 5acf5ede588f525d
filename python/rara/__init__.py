from __future__ import annotations

from typing import TYPE_CHECKING, Any, Callable, Sequence, TypeVar

from . import _rara

# The extension's text lists the functions; only why they are Python here is
# the package's own.
__doc__ = (_rara.__doc__ or "") + """
The work is done by the compiled extension rara._rara. These functions are
plain Python over it because a compiled builtin cannot be pickled, and Dask
and multiprocessing send a function to their workers by pickling it: a
Python function pickles by its name, rara.convert_frame, which every worker
imports for itself.
"""

if TYPE_CHECKING:
    import pandas

__all__ = ["convert", "convert_frame", "backtest", "ratings", "price_fixtures", "odds"]

# An odds or water value: a text read as rara-cli reads it, or a number.
Number = str | int | float
Columns = Sequence[str]
Function = TypeVar("Function", bound=Callable[..., Any])


def _documented_by(builtin: Callable[..., Any]) -> Callable[[Function], Function]:
    """Gives the wrapper the builtin's docstring. pybind11 starts that text
    with the builtin's own signature line, which would contradict the
    wrapper's signature that help() shows above it, so that line goes."""

    def document(function: Function) -> Function:
        text = builtin.__doc__ or ""
        first, _, rest = text.partition("\n")
        if first.startswith(builtin.__name__ + "("):
            text = rest.lstrip("\n")
        function.__doc__ = text
        return function

    return document


# The defaults below are the builtins' own; a test holds each signature to
# the one pybind11 reports for its builtin, so the two cannot drift apart.


@_documented_by(_rara.convert)
def convert(home: Number, draw: Number, away: Number, *, precision: int = 3, water: Number = "3.9",
            detail: bool = False, **options: Any) -> dict[str, Any]:
    return _rara.convert(home, draw, away, precision=precision, water=water, detail=detail, **options)


@_documented_by(_rara.convert_frame)
def convert_frame(df: pandas.DataFrame, columns: Columns = ("home", "draw", "away"), *, jobs: int | None = None,
                  precision: int = 3, water: Number = "3.9", **options: Any) -> pandas.DataFrame:
    return _rara.convert_frame(df, columns, jobs=jobs, precision=precision, water=water, **options)


@_documented_by(_rara.backtest)
def backtest(df: pandas.DataFrame, columns: Columns = ("home", "draw", "away"), *, jobs: int | None = None,
             **options: Any) -> dict[str, Any]:
    return _rara.backtest(df, columns, jobs=jobs, **options)


@_documented_by(_rara.ratings)
def ratings(df: pandas.DataFrame, **options: Any) -> dict[str, Any]:
    return _rara.ratings(df, **options)


@_documented_by(_rara.price_fixtures)
def price_fixtures(results: pandas.DataFrame, fixtures: pandas.DataFrame, **options: Any) -> pandas.DataFrame:
    return _rara.price_fixtures(results, fixtures, **options)


@_documented_by(_rara.odds)
def odds(values: Any, from_format: str = "decimal", to_format: str = "decimal") -> Any:
    return _rara.odds(values, from_format, to_format)
