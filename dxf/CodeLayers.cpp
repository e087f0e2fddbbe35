#include "CodeLayers.h"

#include "LayerName.h"

namespace {

const QByteArray pointLayer = QByteArrayLiteral("POINT");

} // namespace

CodeLayers::CodeLayers(const CodePage& codePage, const QList<QByteArray>& fixedLayers)
    : m_codePage(codePage) {
    for (const QByteArray& layer : fixedLayers)
        m_layerOfName.insert(QString::fromLatin1(layer).toCaseFolded(), layer);
}

void CodeLayers::add(QByteArrayView code) {
    if (code.isEmpty() || m_layerOfCode.contains(QByteArray::fromRawData(code.data(), code.size())))
        return;
    const QString name = layerNameForCode(m_codePage.decode(code));
    if (name.isEmpty()) {
        m_layerOfCode.insert(code.toByteArray(), pointLayer);
        return;
    }
    // A byte the code page could not decode comes back as "?", which no layer name may hold.
    QByteArray bytes = m_codePage.encode(name);
    bytes.replace('?', '_');
    // Layers are told apart by what the drawing holds, so two codes never declare the same layer twice.
    const QString folded = m_codePage.decode(bytes).toCaseFolded();
    auto known = m_layerOfName.constFind(folded);
    if (known == m_layerOfName.constEnd()) {
        known = m_layerOfName.insert(folded, bytes);
        m_newLayers.append(bytes);
    }
    m_layerOfCode.insert(code.toByteArray(), *known);
}

QByteArrayView CodeLayers::layerOf(QByteArrayView code) const {
    if (code.isEmpty())
        return pointLayer;
    const auto found = m_layerOfCode.constFind(QByteArray::fromRawData(code.data(), code.size()));
    return found == m_layerOfCode.constEnd() ? QByteArrayView(pointLayer) : QByteArrayView(*found);
}
