// The library and lesson panes' part in their pages (the page bridge's
// world): a right click reports the element under it with the attributes
// the panes' item menus go by, and an empty page takes the panes' colour.
// The library pane never shows the browser's menu; the lesson pane's items
// get the pane's own menu in its place.
function attributesOf(element) {
    var info = { tag: '', id: '' };
    if (!element || element.nodeType !== 1)
        return info;
    info.tag = element.tagName.toUpperCase();
    info.id = element.id || '';
    ['href', 'ctType', 'itemType', 'editable', 'meHref', 'delStatus'].forEach(function (attribute) {
        var value = element.getAttribute(attribute);
        if (value !== null)
            info[attribute] = value;
    });
    for (var up = element; up && up.nodeType === 1; up = up.parentElement) {
        if (up.hasAttribute('srchref')) {
            info.srchref = up.getAttribute('srchref');
            break;
        }
    }
    return info;
}

document.addEventListener('contextmenu', function (event) {
    if (!event.isTrusted)
        return;
    var element = event.target;
    // A link's text node or inner element stands for the link.
    for (var up = element; up && up.nodeType === 1; up = up.parentElement) {
        if (up.tagName.toUpperCase() === 'A') {
            element = up;
            break;
        }
    }
    var info = attributesOf(element);
    if (info.itemType === 'treeLeaf' && info.editable === undefined)
        event.preventDefault();
    tessalyPage.report('contextmenu', info);
}, true);
document.addEventListener('dragstart', function (event) { event.preventDefault(); }, true);

tessalyPage.on('background', function (data) {
    if (String(location.href).toLowerCase() === 'about:blank') {
        document.documentElement.style.background = String(data.color);
        if (document.body)
            document.body.style.background = String(data.color);
    }
});
