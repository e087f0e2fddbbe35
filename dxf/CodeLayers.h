#pragma once

#include "CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

// The layers of a drawing whose points stand on the layer of their code: each code, as the bytes of the GSI
// file, gets the layer that layerNameForCode (LayerName.h) makes of it, in the file's code page. Codes whose
// layers differ only in case share the layer of the first of them, and a code that names one of the
// drawing's fixed layers ("point", "Annotation") uses that layer, so no layer is declared twice.
class CodeLayers {
public:
    // `fixedLayers` are the layers the drawing always declares.
    CodeLayers(const CodePage& codePage, const QList<QByteArray>& fixedLayers);

    // Takes note of a point's code.
    void add(QByteArrayView code);
    // The layer of a point with this code: the layer of a code added before, otherwise "POINT".
    QByteArrayView layerOf(QByteArrayView code) const;
    // The layers to declare after the fixed ones, in the order their codes first came.
    const QList<QByteArray>& newLayers() const { return m_newLayers; }

private:
    CodePage m_codePage;
    QHash<QByteArray, QByteArray> m_layerOfCode;
    QHash<QString, QByteArray> m_layerOfName; // by the case-folded name
    QList<QByteArray> m_newLayers;
};
