#!/bin/sh
# No Qt library among the shared libraries the given programs and modules
# load: they start without a toolkit. no_qt_linked.sh FILE...
status=0
for file in "$@"; do
  if ! libraries=$(ldd "$file" 2>&1); then
    echo "ldd $file failed: $libraries"
    status=1
    continue
  fi
  if echo "$libraries" | grep -i 'libQt'; then
    echo "$file loads Qt (above)"
    status=1
  fi
done
exit $status
