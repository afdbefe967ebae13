// The chapter view's part in every page it shows (the page bridge's world:
// the page's own scripts neither see nor reach it). It reports the page's
// events to the view, with their source element, and does the page work the
// view asks for: the step links of worked solutions and the notes' icons,
// drag, editor and positions. Only the user's own events (isTrusted) and
// the view's own clicks count; a page script's click on a link does nothing.
var ownClick = false;
var installRoot = '';
var dragging = null;   // {kind, image}
var editor = null;     // the note icon whose description is open

function elementInfo(element) {
    var info = { tag: '', id: '', name: '' };
    if (!element || element.nodeType !== 1)
        return info;
    info.tag = element.tagName.toUpperCase();
    info.id = element.id || '';
    info.name = element.getAttribute('name') || '';
    ['href', 'ctType', 'itemType', 'editable', 'meHref', 'delStatus', 'notes', 'anchorTagName',
     'anchorIndex', 'title'].forEach(function (attribute) {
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

function linkOf(element) {
    for (var up = element; up && up.nodeType === 1; up = up.parentElement)
        if (up.tagName.toUpperCase() === 'A')
            return up;
    return null;
}

function isNotes(element) {
    var value = element.getAttribute && element.getAttribute('notes');
    return value !== null && value !== undefined && String(value).toLowerCase() === 'true';
}

// The anchor index: elements of the tag with notes="true", counted from 1
// in document order up to the anchor; the BODY is 0.
function anchorIndexOf(element) {
    if (element.tagName.toUpperCase() === 'BODY')
        return 0;
    var all = document.getElementsByTagName(element.tagName);
    var count = 0;
    for (var i = 0; i !== all.length; ++i) {
        if (isNotes(all[i]))
            ++count;
        if (all[i] === element)
            return count;
    }
    return 0;
}

function anchorElement(tag, index) {
    var all = document.getElementsByTagName(tag);
    if (index === 0)
        return all.length ? all[0] : null;
    var count = 0;
    for (var i = 0; i !== all.length; ++i) {
        if (isNotes(all[i]) && ++count === index)
            return all[i];
    }
    return null;
}

// Top of the anchor against the DIV "mainContent".
function anchorTop(tag, index) {
    var element = anchorElement(tag, Number(index));
    var top = 0;
    while (element) {
        top += element.offsetTop;
        var parent = element.offsetParent;
        if (!parent || (parent.tagName.toUpperCase() === 'DIV' && String(parent.id).toLowerCase() === 'maincontent'))
            break;
        element = parent;
    }
    return top;
}

function noteIcons() { return document.getElementsByName('notesNameReserved'); }

function reposition() {
    var icons = noteIcons();
    for (var i = 0; i !== icons.length; ++i)
        icons[i].style.top = anchorTop(icons[i].getAttribute('anchorTagName'), icons[i].getAttribute('anchorIndex')) + 'px';
}

function createIcon(kind, tag, index, description) {
    if (kind !== 1 && kind !== 2)
        return null;
    var column = document.getElementById('notesCol');
    if (!column)
        return null;
    var icon = document.createElement('IMG');
    icon.setAttribute('name', 'notesNameReserved');
    icon.setAttribute('src', installRoot + 'kernel/data/common/' + (kind === 1 ? 'note_exlam.gif' : 'note_quest.gif'));
    icon.setAttribute('style', 'position:absolute; top:2px;');
    icon.setAttribute('anchorTagName', tag);
    icon.setAttribute('anchorIndex', String(index));
    if (description)
        icon.setAttribute('title', description);
    icon.style.top = anchorTop(tag, index) + 'px';
    column.insertAdjacentElement('afterBegin', icon);
    return icon;
}

function findIcon(tag, index) {
    var icons = noteIcons();
    for (var i = 0; i !== icons.length; ++i)
        if (icons[i].getAttribute('anchorTagName') === tag && icons[i].getAttribute('anchorIndex') === String(index))
            return icons[i];
    return null;
}

function report(kind, event, extra) {
    var data = elementInfo(event ? event.target : null);
    if (event) {
        data.x = event.clientX;
        data.y = event.clientY;
    }
    for (var key in extra)
        data[key] = extra[key];
    tessalyPage.report(kind, data);
}

// Note placing: the palette's image pressed, its drag image follows the
// mouse up and down the notes column, the drop finds the paragraph.
function startDrag(event) {
    var id = event.target.id;
    var kind = id === 'note_exlam' ? 1 : id === 'note_quest' ? 2 : 0;
    if (!kind)
        return false;
    event.preventDefault();
    var image = document.getElementById(id + '_move');
    var column = document.getElementById('notesCol');
    if (!image || !column) {
        tessalyPage.report('noteError', {});
        return true;
    }
    image.style.display = 'block';
    image.style.left = (column.offsetLeft + 5) + 'px';
    dragging = { kind: kind, image: image, limit: window.innerHeight - image.offsetHeight };
    moveDrag(event);
    return true;
}

function moveDrag(event) {
    var y = event.clientY + window.scrollY;
    if (event.clientY >= 1 && event.clientY < dragging.limit)
        dragging.image.style.top = y + 'px';
}

function drop() {
    var image = dragging.image;
    var kind = dragging.kind;
    dragging = null;
    var y = image.offsetTop;
    image.style.display = 'none';
    image.style.top = '';
    image.style.left = '';
    if (y < 5)
        return;
    var content = document.getElementById('contentCol');
    var x = content ? content.offsetWidth / 2 : 0;
    var at = document.elementFromPoint(x, y - window.scrollY);
    var anchor = null;
    if (at && at.tagName.toUpperCase() === 'BODY')
        anchor = at;
    for (var up = at; !anchor && up && up.nodeType === 1; up = up.parentElement)
        if (isNotes(up))
            anchor = up;
    if (!anchor)
        return;
    tessalyPage.report('noteDropped', { kind: kind, tag: anchor.tagName.toUpperCase(), index: anchorIndexOf(anchor) });
}

function openEditor(icon) {
    var box = document.getElementById('noteDescriptionReserved');
    var field = document.getElementById('noteEditReserved');
    var column = document.getElementById('notesCol');
    if (!box || !field)
        return;
    editor = icon;
    field.value = icon.getAttribute('title') || '';
    box.style.right = (column ? column.offsetWidth : 0) + 'px';
    box.style.top = icon.offsetTop + 'px';
    box.style.display = 'block';
    field.focus();
}

function closeEditor(field) {
    var icon = editor;
    editor = null;
    var box = document.getElementById('noteDescriptionReserved');
    if (box)
        box.style.display = 'none';
    var old = icon.getAttribute('title') || '';
    if (field.value !== old) {
        icon.setAttribute('title', field.value);
        tessalyPage.report('noteEdited', { tag: icon.getAttribute('anchorTagName'),
                                           index: Number(icon.getAttribute('anchorIndex')),
                                           description: field.value });
    }
}

function isIcon(element) {
    return element && element.tagName && element.tagName.toUpperCase() === 'IMG'
        && element.getAttribute('name') === 'notesNameReserved';
}

document.addEventListener('click', function (event) {
    var link = linkOf(event.target);
    if (!event.isTrusted && !ownClick) {
        if (link)
            event.preventDefault();
        return;
    }
    if (editor)
        return;
    if (isIcon(event.target)) {
        openEditor(event.target);
        return;
    }
    report('click', event);
    // Links that never reach the view's navigation filter.
    var href = link ? link.getAttribute('href') : null;
    if (href !== null) {
        var text = String(href).trim();
        if (text.charAt(0) === '#')
            report('navigate', event, { url: link.href });
        else if (text.toLowerCase().indexOf('javascript:') === 0)
            report('navigate', event, { url: text });
    }
}, true);

document.addEventListener('mousedown', function (event) {
    if (event.isTrusted && event.button === 0 && !dragging)
        startDrag(event);
}, true);
document.addEventListener('mousemove', function (event) {
    if (event.isTrusted && dragging)
        moveDrag(event);
}, true);
document.addEventListener('mouseup', function (event) {
    if (event.isTrusted && dragging)
        drop();
}, true);
document.addEventListener('dragstart', function (event) { event.preventDefault(); }, true);
document.addEventListener('contextmenu', function (event) {
    if (!event.isTrusted)
        return;
    // The engine's own menu never opens: the view shows the program's.
    event.preventDefault();
    if (isIcon(event.target)) {
        report('noteMenu', event, {});
        return;
    }
    report('contextmenu', event);
}, true);
document.addEventListener('focusout', function (event) {
    // Only the editor really losing the focus stores its text.
    if (!event.isTrusted)
        return;
    var field = event.target;
    if (editor && field && field.tagName && field.tagName.toUpperCase() === 'TEXTAREA'
        && field.getAttribute('name') === 'noteEditReserved')
        closeEditor(field);
}, true);

tessalyPage.on('showNotes', function (data) {
    installRoot = String(data.root || '');
    var icons = noteIcons();
    while (icons.length)
        icons[0].parentNode.removeChild(icons[0]);
    (data.notes || []).forEach(function (note) {
        createIcon(Number(note.type), String(note.tag), Number(note.index), String(note.description || ''));
    });
    reposition();
});
tessalyPage.on('addNote', function (data) {
    createIcon(Number(data.kind), String(data.tag), Number(data.index), '');
});
tessalyPage.on('removeNote', function (data) {
    var icon = findIcon(String(data.tag), Number(data.index));
    if (icon)
        icon.parentNode.removeChild(icon);
});
tessalyPage.on('reposition', function () { reposition(); });
tessalyPage.on('background', function (data) {
    if (String(location.href).toLowerCase() === 'about:blank') {
        document.documentElement.style.background = String(data.color);
        if (document.body)
            document.body.style.background = String(data.color);
    }
});
// Right arrow: the last visible step link of a worked solution.
tessalyPage.on('nextStep', function () {
    var links = document.getElementsByTagName('A');
    var last = null;
    for (var i = 0; i !== links.length; ++i) {
        var href = String(links[i].getAttribute('href') || '').toLowerCase();
        if (links[i].offsetHeight !== 0 && href.indexOf('javascript:showhide(') >= 0 && href.indexOf('step') >= 0)
            last = links[i];
    }
    if (!last)
        return;
    ownClick = true;
    try {
        last.click();
    } finally {
        ownClick = false;
    }
});
