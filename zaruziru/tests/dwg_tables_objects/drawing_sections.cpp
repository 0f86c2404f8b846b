// The test drawings' sections through the file container, as the entity record walk reads them.
#include "../dwg_entities_a/drawing_sections.cpp"
