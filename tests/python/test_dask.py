"""rara.convert_frame over a Dask DataFrame on a cluster of worker
processes, as the README's scale-out example runs it: the workers receive
the function by pickle, and the rows come back as one local call makes
them."""

import dask.dataframe
import pandas
import pandas.testing
from dask.distributed import Client, LocalCluster

import rara
from conftest import ODDS_COLUMNS


def test_workers_in_other_processes_convert_as_one_local_call(matches_csv):
    frame = pandas.read_csv(matches_csv)
    local = rara.convert_frame(frame, ODDS_COLUMNS)
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        partitions = dask.dataframe.from_pandas(frame, npartitions=8)
        priced = partitions.map_partitions(rara.convert_frame, ODDS_COLUMNS, jobs=1, meta=local.iloc[:0])
        distributed = priced.compute()
    pandas.testing.assert_frame_equal(distributed, local, check_exact=True)
