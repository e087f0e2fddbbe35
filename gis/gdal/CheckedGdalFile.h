#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// GDAL's GeoJSON and KML writers do not look at what their writes return: on a full disk they would close a
// cut-off file without a word. So those files are written through a file system of ours inside GDAL: GDAL
// writes to gdalPath(), every write, seek and close of it goes to the real file at `path`, and the first
// failure is kept here for the export to report after GDAL has closed the file.
class CheckedGdalFile {
public:
    explicit CheckedGdalFile(const QString& path);
    ~CheckedGdalFile();
    CheckedGdalFile(const CheckedGdalFile&) = delete;
    CheckedGdalFile& operator=(const CheckedGdalFile&) = delete;

    // The name to hand GDAL instead of the file's own.
    QByteArray gdalPath() const { return m_gdalPath; }

    // The errno of the first write, seek or close that failed, 0 when all succeeded.
    int error() const;

    struct State;

private:
    QByteArray m_realPath;
    QByteArray m_gdalPath;
    std::shared_ptr<State> m_state;
};
