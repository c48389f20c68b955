#pragma once

#include "BRyRuntime.h"
#include "IRyIndexInterfaceOctree.h"
#include "RyPlacement.h"
#include "standard/layers/CRyLayerLibraryTables.h"
#include "standard/layers/CRyLayerSimple.h"
#include "standard/layers/RyHostArrayCopy.h"

#include <cstdint>

// What the object-library and symbol-library layers share: templates
// numbered per layer and items made from them, in host tables; an item is
// in the layer's octree index once it was first placed, which its row's
// indexed flag records, and the flag decides whether its place is redrawn.
//
// A template lookup or item lookup that fails is reported with the line of
// the operation. Items and templates are freed only after their rows are
// gone, and an item only once it has left the index.
template <class Template, class Dataset>
class CRyLayerLibrary : public CRyLayerSimple {
public:
    // The template with that id, or null without a report.
    Template* findTemplate(int templateId) const { return m_tables.findTemplate(templateId); }
    // The item with that id, or null without a report.
    Dataset* findItem(int itemId) const
    {
        ItemRow row;
        return m_tables.findItem(itemId, row) ? static_cast<Dataset*>(row.dataset) : nullptr;
    }

    // Refused with a report while items use the template, answering 0 all
    // the same; 1 when there is no such template.
    int deleteTemplate(int templateId)
    {
        Template* found = lookUpTemplate(templateId, __LINE__);
        if (found == nullptr) {
            return 1;
        }
        if (m_tables.templateInUse(templateId)) {
            reportError(__FILE__, __LINE__);
            return 0;
        }
        // The row goes first, so that no row can name a freed template.
        if (!m_tables.removeTemplate(templateId)) {
            reportError(__FILE__, __LINE__);
            return 0;
        }
        destroy(found, __LINE__);
        return 0;
    }

    int setTemplateMaterial(int templateId, int materialId)
    {
        Template* found = lookUpTemplate(templateId, __LINE__);
        return found != nullptr ? found->setMaterialID(materialId) : 1;
    }

    int getTemplateMaterial(int templateId, int* materialId)
    {
        Template* found = lookUpTemplate(templateId, __LINE__);
        if (found == nullptr || materialId == nullptr) {
            return 1;
        }
        *materialId = found->materialId();
        return 0;
    }

    // Host records of N values, converted to floats in a copy that the
    // template takes; a count below 1 is left to the template.
    template <int N, class From>
    int addGeometry(int templateId, int count, const From records[][N])
    {
        Template* found = lookUpTemplate(templateId, __LINE__);
        if (found == nullptr) {
            return 1;
        }
        if (count < 1) {
            return found->add(count, static_cast<const float(*)[N]>(nullptr));
        }
        if (records == nullptr) {
            reportError(__FILE__, __LINE__);
            return 1;
        }
        float(*copy)[N] = ryCopyHostRecords<float, N>(crt(), pool(), count, records, __FILE__, __LINE__);
        if (copy == nullptr) {
            reportError(__FILE__, __LINE__);
            return 1;
        }
        const int result = found->add(count, copy);
        crt()->free(copy, pool(), __FILE__, __LINE__);
        return result;
    }

    int getItemTemplate(int itemId, int* templateId)
    {
        if (templateId == nullptr) {
            return 1;
        }
        *templateId = 0;
        ItemRow row;
        if (!lookUpItem(itemId, row, __LINE__)) {
            return 1;
        }
        *templateId = row.templateId;
        return 0;
    }

    // A placed item redraws its last place (announceDeleted) as it goes.
    int deleteItem(int itemId)
    {
        ItemRow row;
        if (!lookUpItem(itemId, row, __LINE__)) {
            return 1;
        }
        // An item whose index cannot be reached stays, so that the index
        // never holds a freed item; the layer frees it when it goes.
        IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
        if (index == nullptr) {
            return 1;
        }
        if (!m_tables.removeItem(itemId)) {
            reportError(__FILE__, __LINE__);
            return 1;
        }
        Dataset* item = static_cast<Dataset*>(row.dataset);
        if (row.indexed != 0) {
            announceDeleted(item);
        }
        // Whatever the row says: the index answers 1 for an item it lacks.
        index->remove(asItem(item));
        destroy(item, __LINE__);
        return 0;
    }

protected:
    using ItemRow = CRyLayerLibraryTablesBase::ItemRow;

    // Table descriptions as the host store takes them.
    CRyLayerLibrary(BRyRuntime* runtime, int type, int id, int worldId, const int* templateTable,
                    const int* itemTable, const char* file, int line)
        : CRyLayerSimple(runtime, type, id, worldId, NO_POSITION_UNTIL_MADE),
          m_tables(runtime != nullptr ? runtime->tables() : nullptr, templateTable, itemTable, file, line)
    {
    }

    bool tablesAreValid() const { return m_tables.isValid(); }

    // A deleted item that was placed; the layer tells the windows.
    virtual void announceDeleted(const Dataset* item) = 0;
    // The item's box in the index; false (after its own report) when the
    // octree cannot take it.
    virtual bool indexBox(const Dataset* item, double minimum[3], double maximum[3]) = 0;

    Template* lookUpTemplate(int templateId, int line) const
    {
        Template* found = m_tables.findTemplate(templateId);
        if (found == nullptr) {
            reportError(__FILE__, line);
        }
        return found;
    }

    bool lookUpItem(int itemId, ItemRow& row, int line) const
    {
        if (!m_tables.findItem(itemId, row)) {
            reportError(__FILE__, line);
            return false;
        }
        return true;
    }

    // Files the new template under the id; a refused one (null, or a row
    // the host refused) is freed and answers 1 with a report.
    int storeTemplate(Template* made, int templateId)
    {
        if (made == nullptr) {
            reportError(__FILE__, __LINE__);
            return 1;
        }
        if (!m_tables.insertTemplate(templateId, made)) {
            reportError(__FILE__, __LINE__);
            destroy(made, __LINE__);
            return 1;
        }
        return 0;
    }

    // Files the new item, not yet placed; a refused one is freed and
    // answers 1 with a report.
    int storeItem(int itemId, int templateId, Dataset* made)
    {
        if (made == nullptr) {
            reportError(__FILE__, __LINE__);
            return 1;
        }
        const ItemRow row{itemId, templateId, 0, made};
        if (!m_tables.insertItem(row)) {
            reportError(__FILE__, __LINE__);
            destroy(made, __LINE__);
            return 1;
        }
        return 0;
    }

    // Puts the item's current box into the index, taking out its old one
    // first; 1 when the index cannot be reached or the box is refused.
    int updateItemIndex(int itemId)
    {
        ItemRow row;
        if (!lookUpItem(itemId, row, __LINE__)) {
            return 1;
        }
        IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
        if (index == nullptr) {
            return 1;
        }
        Dataset* item = static_cast<Dataset*>(row.dataset);
        if (row.indexed != 0) {
            index->remove(asItem(item));
        } else {
            // Unless the row says so, moves and the deletion would not
            // redraw the item's place.
            row.indexed = 1;
            if (!m_tables.updateItem(row)) {
                reportError(__FILE__, __LINE__);
                return 1;
            }
        }
        double minimum[3];
        double maximum[3];
        if (!indexBox(item, minimum, maximum)) {
            return 1;
        }
        if (index->insert(minimum, maximum, asItem(item)) != 0) {
            reportError(__FILE__, __LINE__);
            return 1;
        }
        return 0;
    }

    // For the destructor: every item leaves a reachable index (placed ones
    // announced when announce is set) and is freed, then every template.
    void releaseAll(bool announce)
    {
        // The index may outlive the layer (an open context of it refuses
        // its deletion), so it must not keep pointers to freed items.
        IRyIndexInterfaceOctree* index = octree(world(), __FILE__, __LINE__);
        m_tables.drainItems([this, index, announce](const ItemRow& row) {
            Dataset* item = static_cast<Dataset*>(row.dataset);
            if (announce && row.indexed != 0) {
                announceDeleted(item);
            }
            if (index != nullptr) {
                index->remove(asItem(item));
            }
            destroy(item, __LINE__);
        }, crt());
        m_tables.drainTemplates([this](const CRyLayerLibraryTablesBase::TemplateRow& row) {
            destroy(static_cast<Template*>(row.entry), __LINE__);
        }, crt());
    }

    template <class T>
    void destroy(T* object, int line)
    {
        ryPlacementDelete(crt(), object, pool(), __FILE__, line);
    }

private:
    CRyLayerLibraryTables<Template> m_tables;
};
