#pragma once

#include <QLatin1StringView>
#include <QStringView>

// Extensions name formats whatever their case: Windows machines and memory cards write "POINTS.DAT" and
// "Network.Gsi". Only the ASCII letters A to Z fold, so no other character can pose as one of ours (the
// long s "ſ" is no "s", the Kelvin sign no "k"), and the comparison is the same in every locale.
namespace fileextension {

// Whether `extension` (without the dot) is `wanted`, a lower-case ASCII extension, in any case.
bool is(QStringView extension, QLatin1StringView wanted);

// Whether the file name at the end of `path` ends with "." and `wanted`, in any case, as QFileInfo::suffix
// sees it: "a/NET.GSI" and "a/.gsi" have "gsi", "a.gsi/b" and "a.gsi.bak" have not.
bool pathHas(QStringView path, QLatin1StringView wanted);

} // namespace fileextension
