"""The package rara over its compiled extension rara._rara: the Python
functions take the builtins' keywords with the builtins' defaults, carry
their docstrings, and pickle by name, so other processes can be sent them."""

import concurrent.futures
import inspect
import multiprocessing
import pickle
import re

import pandas
import pandas.testing
import pytest

import rara
from rara import _rara

FUNCTIONS = ["convert", "convert_frame", "backtest"]


def builtin_signature(builtin):
    """The signature line pybind11 writes atop a builtin's docstring, without
    its `object` annotations: "(home, draw, away, *, precision=3, ...)"."""
    line = builtin.__doc__.partition("\n")[0]
    assert line.startswith(builtin.__name__ + "("), line
    line = line[len(builtin.__name__):].removesuffix(" -> object")
    return re.sub(r"\*\*\w+", "**", line.replace(": object = ", "=").replace(": object", ""))


def plain_signature(function):
    signature = inspect.signature(function)
    bare = [parameter.replace(annotation=inspect.Parameter.empty) for parameter in signature.parameters.values()]
    text = str(signature.replace(parameters=bare, return_annotation=inspect.Signature.empty))
    return re.sub(r"\*\*\w+", "**", text)


@pytest.mark.parametrize("name", FUNCTIONS)
def test_each_function_takes_the_builtins_keywords_and_defaults(name):
    assert plain_signature(getattr(rara, name)) == builtin_signature(getattr(_rara, name))


@pytest.mark.parametrize("name", FUNCTIONS)
def test_each_function_carries_the_builtins_docstring_without_its_signature_line(name):
    builtin_text = getattr(_rara, name).__doc__
    text = getattr(rara, name).__doc__
    assert not text.startswith(name + "(")
    assert builtin_text.endswith(text)
    assert "Raises ValueError" in text


def test_the_package_carries_the_extensions_text_and_why_it_wraps_it():
    assert rara.__doc__.startswith(_rara.__doc__)
    assert "pickled" in rara.__doc__
    for name in FUNCTIONS:
        assert name + "(" in rara.__doc__


@pytest.mark.parametrize("name", FUNCTIONS)
def test_each_function_pickles_by_its_name(name):
    function = getattr(rara, name)
    assert pickle.loads(pickle.dumps(function)) is function


FRAME = pandas.DataFrame({"home": ["1.22", "2.10", "abc"], "draw": ["5.35", "3.40", "3.40"],
                          "away": ["12.29", "3.60", "3.60"]})

# Calls a process started afresh (spawn, as Dask's workers and macOS and
# Windows start theirs) receives by pickle, with their keywords.
PROCESS_CALLS = [
    (rara.convert, ("1.22", "5.35", "12.29"), {}),
    (rara.convert, (2.1, 3.4, 3.6), {"precision": 5, "water": "4.0", "detail": True}),
    (rara.convert_frame, (FRAME,), {"jobs": 1, "precision": 4}),
]


def test_a_spawned_process_runs_the_functions_as_this_one_does():
    context = multiprocessing.get_context("spawn")
    with concurrent.futures.ProcessPoolExecutor(max_workers=1, mp_context=context) as pool:
        futures = [pool.submit(function, *arguments, **keywords) for function, arguments, keywords in PROCESS_CALLS]
        for (function, arguments, keywords), future in zip(PROCESS_CALLS, futures):
            expected = function(*arguments, **keywords)
            if isinstance(expected, pandas.DataFrame):
                pandas.testing.assert_frame_equal(future.result(), expected, check_exact=True)
            else:
                assert future.result() == expected
