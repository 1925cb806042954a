/*
 * Assembles a Json tree from the parser's SAX events: Place puts each scalar or new container at
 * the root, at the end of the innermost open array, or in the slot the last key opened. Containers
 * stay on m_open until their end event pops them.
 */
#include "JsonBuilder.h"

Json* JsonBuilder::Place(Json value)
{
    if (m_open.empty()) {
        m_root = std::move(value);
        return &m_root;
    }
    Json& container = *m_open.back();
    if (container.is_array()) {
        container.push_back(std::move(value));
        // This pointer stays valid while it is on m_open, because only the innermost open
        // container is appended to. The outer array grows again only after this one is popped.
        return &container.back();
    }
    *m_member = std::move(value);
    return m_member;
}

bool JsonBuilder::start_object(std::size_t)
{
    m_open.push_back(Place(Json::object()));
    return true;
}

bool JsonBuilder::key(string_t& name)
{
    // A repeated key keeps its last value, as the library's own builder does.
    m_member = &(*m_open.back())[name];
    return true;
}

bool JsonBuilder::end_object()
{
    m_open.pop_back();
    return true;
}

bool JsonBuilder::start_array(std::size_t)
{
    m_open.push_back(Place(Json::array()));
    return true;
}

bool JsonBuilder::end_array()
{
    m_open.pop_back();
    return true;
}

bool JsonBuilder::parse_error(std::size_t position, const std::string&, const Json::exception& error)
{
    // Returning false stops the parse. The caller reads where it stopped and why from these two
    // fields.
    errorByte = position;
    errorId = error.id;
    return false;
}
