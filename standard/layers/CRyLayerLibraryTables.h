#pragma once

#include "IRyTableStore.h"
#include "core/CRyTearDownScan.h"

#include <cstdint>

// The host tables of a library layer (objects or symbols made from shared
// templates): a template table of (template id, template) rows with a
// unique index on the id, and an item table of (item id, template id,
// indexed flag, dataset) rows with a unique index on the item id and an
// index on the template id that tells whether a template is in use. The
// tables only keep pointers; the layer owns templates and datasets.
class CRyLayerLibraryTablesBase {
public:
    // One field per column, without gaps: the host places fields by the
    // column lists alone.
#pragma pack(push, 1)
    struct TemplateRow {
        std::int32_t templateId;
        void* entry;
    };
    struct ItemRow {
        std::int32_t itemId;
        std::int32_t templateId;
        std::int32_t indexed;
        void* dataset;
    };
#pragma pack(pop)
    static const int TEMPLATE_COLUMNS[];
    static const int ITEM_COLUMNS[];

    CRyLayerLibraryTablesBase(const CRyLayerLibraryTablesBase&) = delete;
    CRyLayerLibraryTablesBase& operator=(const CRyLayerLibraryTablesBase&) = delete;

    // False when the host refused a table or an index.
    bool isValid() const;

    // False when the id is taken or the host refused the row.
    bool insertTemplate(std::int32_t templateId, void* entry);
    // Null when there is no such template.
    void* findTemplate(std::int32_t templateId) const;
    bool removeTemplate(std::int32_t templateId);

    bool insertItem(const ItemRow& row);
    // False when there is no such item.
    bool findItem(std::int32_t itemId, ItemRow& row) const;
    bool updateItem(const ItemRow& row);
    bool removeItem(std::int32_t itemId);
    // True when some item is made from the template, or when the host
    // cannot tell (a template that may be in use is never freed).
    bool templateInUse(std::int32_t templateId) const;

    // Takes every row out, handing each to release as its row goes; the
    // layer's destructor frees its items and templates with it. A refused
    // step is tried once more; where that is refused too, crt hears what was
    // left.
    template <class Release>
    void drainItems(Release release, IRyCRT* crt)
    {
        drain<ItemRow>(m_items, release, crt, "the items of a library layer");
    }
    template <class Release>
    void drainTemplates(Release release, IRyCRT* crt)
    {
        drain<TemplateRow>(m_templates, release, crt, "the templates of a library layer");
    }

protected:
    // Table descriptions as the host store takes them.
    CRyLayerLibraryTablesBase(IRyTableStore* tables, const int* templateTable, const int* itemTable,
                              const char* file, int line);
    ~CRyLayerLibraryTablesBase();

private:
    template <class Row, class Release>
    void drain(RyTableHandle table, Release release, IRyCRT* crt, const char* what)
    {
        if (table == 0) {
            return;
        }
        CRyTearDownScan scan(m_tables, table, __FILE__, __LINE__);
        Row row{};
        while (scan.next(&row) && scan.removeCurrent()) {
            release(row);
        }
        scan.reportLeftBehind(crt, what, __FILE__, __LINE__);
    }

    IRyTableStore* m_tables;
    RyTableHandle m_templates;
    RyTableHandle m_templatesById;
    RyTableHandle m_items;
    RyTableHandle m_itemsById;
    RyTableHandle m_itemsByTemplate;
};

// The same tables with the layer's own template type.
template <class Template>
class CRyLayerLibraryTables : public CRyLayerLibraryTablesBase {
public:
    CRyLayerLibraryTables(IRyTableStore* tables, const int* templateTable, const int* itemTable, const char* file,
                          int line)
        : CRyLayerLibraryTablesBase(tables, templateTable, itemTable, file, line)
    {
    }

    bool insertTemplate(std::int32_t templateId, Template* entry)
    {
        return CRyLayerLibraryTablesBase::insertTemplate(templateId, entry);
    }
    Template* findTemplate(std::int32_t templateId) const
    {
        return static_cast<Template*>(CRyLayerLibraryTablesBase::findTemplate(templateId));
    }
};
