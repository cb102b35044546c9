"""Walking a program's AT-SPI tree, for the tests that read it as a screen reader does."""


def descendants(node):
    """Every object under `node`, depth first; children the bus cannot give are passed over."""
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)
