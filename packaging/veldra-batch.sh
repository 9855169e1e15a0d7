#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the batch tool from the program folder, lib/veldra beside this launcher's bin folder,
# where it finds its Stencils.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/veldra/veldra-batch" "$@"
