# Shared by the source checks (check-service-access.sh, check-widget-connections.sh,
# check-order-routines.sh): sourced, not run. The first two walk the folders of src/ and leave out
# the layers they list, so that a folder a new feature adds is checked from its first file.

# is_listed NAME ITEM...: whether NAME is one of the ITEMs.
is_listed() {
    local name=$1
    shift
    local item
    for item in "$@"; do [[ $item == "$name" ]] && return 0; done
    return 1
}

# src_folders_except NAME...: prints each folder of src/ (as src/NAME), one a line, but those
# named.
src_folders_except() {
    local dir name
    for dir in src/*/; do
        name=$(basename "$dir")
        is_listed "$name" "$@" && continue
        echo "src/$name"
    done
}
