# cmake-format's settings for the project's CMake files (scripts/format-check.sh checks them):
# arguments wrap horizontally, aligned after the command's first argument or keyword.
with section("format"):
    line_width = 100
    tab_size = 4
    max_subgroups_hwrap = 8
    max_pargs_hwrap = 64
    max_rows_cmdline = 8
    max_lines_hwrap = 8
    dangle_parens = False
    separate_ctrl_name_with_space = False
    separate_fn_name_with_space = False

with section("markup"):
    # Comments are prose written by hand: keep them as they stand.
    enable_markup = False
